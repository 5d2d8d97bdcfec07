#include "settings/init.h"

#include "io/filedescriptor.h"
#include "io/ioerror.h"
#include "io/readwrite.h"
#include "io/systemfiles.h"
#include "settings/configfile.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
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

// One line: it ends at a CR, and one LF directly after the CR belongs to
// the line end. A lone LF is a character of the value like any other.
std::string readLine(ConfigReader& reader) {
    std::string value;
    int c = reader.get();
    for (; c != kNoByte && c != kCR; c = reader.get())
        value.push_back(static_cast<char>(c));
    if (c == kCR && reader.peek() == kLF)
        reader.get();
    return value;
}

// A value that LoadConfig would read back as it is: no CR, which ends its
// line, and no byte 26, which ends the file. An LF reads back as itself.
bool readsBack(std::string_view value) {
    return value.find_first_of(std::string{kCR, static_cast<char>(kEndOfFileMark)}) == value.npos;
}

constexpr std::size_t kLineCount = std::size(kConfigLines);
constexpr std::string_view kYes = "yes";
constexpr std::string_view kNo = "no";

// What a line of the table holds for config.
std::string_view lineText(const Config& config, const ConfigLine& line) {
    if (line.text)
        return config.*line.text;
    return config.*line.choice ? kYes : kNo;
}

void appendLine(std::string& text, std::string_view value) {
    text += value;
    text += kCR;
    text += kLF;
}

} // namespace

bool LoadConfigFrom(const std::string& path, Config& config) {
    // Only a regular file is a settings file: a folder, a device or a FIFO
    // is none, and reading one could wait for ever. One larger than any
    // settings file is damaged.
    const FileDescriptor file(openRegularFileForReading(path));
    if (!file.isOpen() || regularFileSize(file.get()) > static_cast<std::int64_t>(kMaxConfigBytes))
        return false;

    ConfigReader reader(file.get());
    // Only the nine lines are read: whatever follows is never looked at.
    std::string texts[kLineCount];
    for (std::string& text : texts)
        text = readLine(reader);
    if (reader.tooLong())
        return false;

    for (std::size_t i = 0; i < kLineCount; ++i) {
        const ConfigLine& line = kConfigLines[i];
        if (line.text)
            config.*line.text = std::move(texts[i]);
        else
            config.*line.choice = texts[i] == kYes;
    }
    return true;
}

bool LoadConfig(Config& config) { return LoadConfigFrom(kFileName, config); }

bool SaveConfig(const std::string& directory, const Config& config) {
    // A file that would read back otherwise is never written: a text with
    // a CR or a byte 26, or more than LoadConfig reads.
    std::string text;
    for (const ConfigLine& line : kConfigLines) {
        const std::string_view value = lineText(config, line);
        if (!readsBack(value))
            return false;
        appendLine(text, value);
    }
    if (text.size() > kMaxConfigBytes)
        return false;
    return replaceConfigFile(directory + "/" + kFileName, text);
}

bool SaveConfig(const std::string& directory, const std::string& inputName,
                const std::string& outputName, const std::string& magColumnText,
                const std::string& starName, const std::string& comparison,
                const std::string& filter, const std::string& observerAbbrev,
                bool absolutePhotometry, const std::string& comparisonMagText) {
    return SaveConfig(directory,
                      Config{inputName, outputName, magColumnText, starName, comparison, filter,
                             observerAbbrev, absolutePhotometry, comparisonMagText});
}

} // namespace ftk
