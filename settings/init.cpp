#include "init.h"

#include "filedescriptor.h"
#include "ioerror.h"
#include "readwrite.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace ftk {

namespace {

constexpr const char* kFileName = "init.cfg";
constexpr char kCR = '\r';
constexpr char kLF = '\n';
// What the reader gives at the end of the input.
constexpr int kNoByte = -1;
constexpr std::size_t kReadChunk = 16 * 1024;
// Far more than the nine lines of any real settings file: one larger, or
// one that never ends (a device, a pipe), is damaged, and is refused before
// its lines take memory without bound.
constexpr std::size_t kMaxConfigBytes = 1024 * 1024;

// Byte-wise reading through a buffer, up to the end of the input (the end
// of the file or a byte 26) or its first kMaxConfigBytes.
class ConfigReader {
public:
    explicit ConfigReader(int fd) : fd_(fd) {}

    int peek() {
        if (pos_ == len_ && !ended_)
            refill();
        return pos_ == len_ ? kNoByte : buffer_[pos_];
    }

    int get() {
        const int c = peek();
        if (c != kNoByte)
            ++pos_;
        return c;
    }

    // Reading stopped at kMaxConfigBytes with input still to come.
    bool tooLong() const { return tooLong_; }

private:
    // Reads at most one byte past kMaxConfigBytes: whether there is one
    // tells a file of exactly that size from a longer one.
    void refill() {
        const InputRead got =
            readInput(fd_, buffer_, std::min(sizeof buffer_, kMaxConfigBytes + 1 - total_));
        if (got.error != 0)
            throwIoError(got.error);
        total_ += got.size;
        tooLong_ = total_ > kMaxConfigBytes;
        pos_ = 0;
        len_ = tooLong_ ? 0 : got.size;
        ended_ = got.ended || tooLong_;
    }

    int fd_;
    unsigned char buffer_[kReadChunk];
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    std::size_t total_ = 0;
    bool ended_ = false;
    bool tooLong_ = false;
};

// One line up to its CR; the CR and one LF right after it are the line end.
// A lone LF stays in the value.
std::string readLine(ConfigReader& reader) {
    std::string line;
    for (int c = reader.get(); c != kNoByte && c != kCR; c = reader.get())
        line.push_back(static_cast<char>(c));
    if (reader.peek() == kLF)
        reader.get();
    return line;
}

constexpr int kLineCount = 9;
constexpr const char* kYes = "yes";
constexpr const char* kNo = "no";

void appendLine(std::string& text, const std::string& value) {
    text += value;
    text += kCR;
    text += kLF;
}

// The mode an ordinary new file gets. umask can only be read by setting it,
// so it is put straight back; the program creates no files on other threads.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return kNewFileMode & ~mask;
}

// The new settings are written beside init.cfg and only renamed over it once
// they are complete on disk, so a failed save leaves the old file as it was.
// Until commit() the temporary file is closed and removed on the way out.
class TemporaryFile {
public:
    // pattern ends in XXXXXX; path_ is declared before file_ so it is ready.
    // Close-on-exec, as the loader's file: no child program inherits it.
    explicit TemporaryFile(std::string pattern)
        : path_(std::move(pattern)), file_(::mkostemp(path_.data(), O_CLOEXEC)),
          created_(file_.isOpen()) {}
    ~TemporaryFile() {
        if (created_ && !committed_)
            ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool created() const { return created_; }
    int fd() const { return file_.get(); }
    void close() { file_.close(); }

    void commit(const std::string& target) {
        if (std::rename(path_.c_str(), target.c_str()) != 0)
            throwIoError(errno);
        committed_ = true;
    }

private:
    std::string path_;
    FileDescriptor file_;
    bool created_;
    bool committed_ = false;
};

} // namespace

bool LoadConfigFrom(const std::string& path, Config& config) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen())
        return false;
    // A directory opens for reading here but is no settings file, and a
    // file larger than any settings file is damaged.
    struct stat info {};
    if (::fstat(file.get(), &info) == 0 &&
        (S_ISDIR(info.st_mode) ||
         (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > kMaxConfigBytes)))
        return false;

    ConfigReader reader(file.get());
    // Only the nine lines are read: whatever follows is never looked at.
    std::string line[kLineCount];
    for (std::string& text : line)
        text = readLine(reader);
    if (reader.tooLong())
        return false;

    config.inputName = std::move(line[0]);
    config.outputName = std::move(line[1]);
    config.magColumnText = std::move(line[2]);
    config.starName = std::move(line[3]);
    config.comparison = std::move(line[4]);
    config.filter = std::move(line[5]);
    config.observerAbbrev = std::move(line[6]);
    config.absolutePhotometry = line[7] == kYes;
    config.comparisonMagText = std::move(line[8]);
    return true;
}

bool LoadConfig(Config& config) { return LoadConfigFrom(kFileName, config); }

bool SaveConfig(const std::string& directory, const std::string& inputName,
                const std::string& outputName, const std::string& magColumnText,
                const std::string& starName, const std::string& comparison,
                const std::string& filter, const std::string& observerAbbrev,
                bool absolutePhotometry, const std::string& comparisonMagText) {
    std::string text;
    for (const std::string* value : {&inputName, &outputName, &magColumnText, &starName,
                                     &comparison, &filter, &observerAbbrev})
        appendLine(text, *value);
    appendLine(text, absolutePhotometry ? kYes : kNo);
    appendLine(text, comparisonMagText);
    const std::string target = directory + "/" + kFileName;

    TemporaryFile temporary(target + ".XXXXXX");
    if (!temporary.created())
        return false;
    if (::fchmod(temporary.fd(), newFileMode()) != 0)
        throwIoError(errno);
    writeAll(temporary.fd(), text);
    if (::fsync(temporary.fd()) != 0)
        throwIoError(errno);
    temporary.close();
    temporary.commit(target);
    return true;
}

} // namespace ftk
