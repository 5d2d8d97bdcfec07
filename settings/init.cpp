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

// One line up to its CR LF, the line end. A value of the window's
// single-line fields never holds a line break: a line holding a lone CR
// or LF (a file written before such values were refused) gives its value
// up to that byte, and the rest of the line is passed over, so that the
// lines after it stay where they were written.
std::string readLine(ConfigReader& reader) {
    std::string value;
    bool cut = false;
    for (int c = reader.get(); c != kNoByte; c = reader.get()) {
        if (c == kCR && reader.peek() == kLF) {
            reader.get();
            break;
        }
        cut = cut || c == kCR || c == kLF;
        if (!cut)
            value.push_back(static_cast<char>(c));
    }
    return value;
}

// A value that LoadConfig would read back as it is: no line break, and no
// byte 26, which ends the file.
bool readsBack(const std::string& value) {
    return value.find_first_of(std::string{kCR, kLF, static_cast<char>(kEndOfFileMark)}) ==
           std::string::npos;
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

// Mode bits that let someone write a file.
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// Opens path for reading without waiting: a FIFO without a writer opens at
// once (and is then refused); on a regular file the flag changes nothing.
// -1 when it cannot be opened or is no regular file.
int openRegularFileForReading(const std::string& path, struct stat& info) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return file.release();
}

// The settings file there now, opened for writing only to learn whether it
// may be written (nothing is truncated): fd and its facts in info, fd -1
// when there is none. false when there is one that must be left
// alone: what is no regular file (a folder, a device, a FIFO, a socket, a
// link that leads to one or round in a loop), a file whose mode bits let
// nobody write it (judged by the bits, so also for root), one this user
// may not write. O_NONBLOCK, so that a FIFO there cannot hang the save.
bool openOldForWriting(const std::string& path, int& fd, struct stat& info) {
    fd = -1;
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen())
        return errno == ENOENT;
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        (info.st_mode & kWriteBits) == 0)
        return false;
    fd = file.release();
    return true;
}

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
    // Only a regular file is a settings file: a folder, a device or a FIFO
    // is none, and reading one could wait for ever. One larger than any
    // settings file is damaged.
    struct stat info {};
    const FileDescriptor file(openRegularFileForReading(path, info));
    if (!file.isOpen() || static_cast<std::uintmax_t>(info.st_size) > kMaxConfigBytes)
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
    // A file that would read back otherwise is never written: a value with
    // a line break or a byte 26, or more than LoadConfig reads.
    std::string text;
    for (const std::string* value : {&inputName, &outputName, &magColumnText, &starName,
                                     &comparison, &filter, &observerAbbrev, &comparisonMagText}) {
        if (!readsBack(*value))
            return false;
    }
    for (const std::string* value : {&inputName, &outputName, &magColumnText, &starName,
                                     &comparison, &filter, &observerAbbrev})
        appendLine(text, *value);
    appendLine(text, absolutePhotometry ? kYes : kNo);
    appendLine(text, comparisonMagText);
    if (text.size() > kMaxConfigBytes)
        return false;
    // A symbolic link stays one: the file it leads to is replaced.
    const std::string target = followedLinks(directory + "/" + kFileName);

    int oldFd = -1;
    struct stat oldInfo {};
    if (!openOldForWriting(target, oldFd, oldInfo))
        return false;
    FileDescriptor old(oldFd);
    const bool keepsOld = old.isOpen();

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
