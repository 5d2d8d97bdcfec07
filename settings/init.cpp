#include "settings/init.h"

#include "io/filedescriptor.h"
#include "io/ioerror.h"
#include "io/readwrite.h"
#include "io/replacement.h"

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

constexpr int kLineCount = kComparisonMagLine;
constexpr const char* kYes = "yes";
constexpr const char* kNo = "no";

void appendLine(std::string& text, const std::string& value) {
    text += value;
    text += kCR;
    text += kLF;
}

// Refusals that mean the file or its folder may not be written.
bool isPermissionError(int err) { return err == EACCES || err == EPERM || err == EROFS; }

// The fallback where the folder takes no new file: the old file emptied and
// written again, as it always was.
void writeInPlace(FileDescriptor& file, const std::string& text) {
    if (::ftruncate(file.get(), 0) != 0)
        throwIoError(errno, IoSide::output);
    writeAll(file.get(), text);
    if (::fsync(file.get()) != 0)
        throwIoError(errno, IoSide::output);
    file.close();
}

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

    const auto value = [&](int number) -> std::string& { return line[number - 1]; };
    config.inputName = std::move(value(kInputNameLine));
    config.outputName = std::move(value(kOutputNameLine));
    config.magColumnText = std::move(value(kMagColumnLine));
    config.starName = std::move(value(kStarNameLine));
    config.comparison = std::move(value(kComparisonLine));
    config.filter = std::move(value(kFilterLine));
    config.observerAbbrev = std::move(value(kObserverLine));
    config.absolutePhotometry = value(kAbsolutePhotometryLine) == kYes;
    config.comparisonMagText = std::move(value(kComparisonMagLine));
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
    // A symbolic link stays one: the file it leads to is replaced.
    const std::string target = followedLinks(directory + "/" + kFileName);

    // The old file, opened for writing only to learn whether it may be
    // written (nothing is truncated); O_NONBLOCK so that a FIFO there
    // cannot hang the save.
    FileDescriptor old(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!old.isOpen() && isPermissionError(errno))
        return false;
    struct stat oldInfo {};
    const bool keepsOld = old.isOpen() && ::fstat(old.get(), &oldInfo) == 0;

    ReplacementFile replacement(target, keepsOld ? oldInfo.st_mode & 07777 : kNewFileMode);
    if (!replacement.created()) {
        if (keepsOld && isPermissionError(replacement.error())) {
            writeInPlace(old, text);
            return true;
        }
        return false;
    }
    if (keepsOld)
        keepOwnerAndMode(replacement.fd(), oldInfo);
    writeAll(replacement.fd(), text);
    replacement.commit(Existing::replace);
    return true;
}

} // namespace ftk
