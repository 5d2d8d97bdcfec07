#include "io/replacement.h"

#include "io/ioerror.h"
#include "io/placement.h"
#include "io/systemfiles.h"

#include <cerrno>
#include <random>

namespace ftk {

namespace {

// What the new file's name adds to target's: it says what the file is when
// a killed writer leaves it behind.
constexpr const char* kPartialMark = ".partial-";
constexpr int kRandomDigits = 8;
// Names taken by other writers are tried again with other digits, this
// often at most.
constexpr int kMostAttempts = 100;
// The longest name a folder takes, in bytes, on the file systems of both
// systems (NAME_MAX; NTFS's 255 UTF-16 units hold at least as many).
constexpr std::size_t kMostNameBytes = 255;

std::string randomDigits() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device source;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string digits;
    for (int i = 0; i < kRandomDigits; ++i)
        digits += kHex[digit(source)];
    return digits;
}

// Where the name of the file in path begins.
std::size_t nameStartOf(const std::string& path) {
    const std::size_t separator = path.find_last_of(kFolderSeparators);
    return separator == std::string::npos ? 0 : separator + 1;
}

// ".NAME.partial-1a2b3c4d" in target's folder; NAME is cut short where the
// whole would be too long a name.
std::string partialName(const std::string& target) {
    const std::string suffix = kPartialMark + randomDigits();
    const std::size_t nameStart = nameStartOf(target);
    return target.substr(0, nameStart) + "." +
           target.substr(nameStart, kMostNameBytes - 1 - suffix.size()) + suffix;
}

// The new file, open for writing and listed, its name in path; -1 with
// errno when it cannot be created.
int createPartial(const std::string& target, mode_t mode, ListedPartial& listed,
                  std::string& path) {
    int fd = -1;
    for (int attempt = 0; attempt < kMostAttempts && fd < 0; ++attempt) {
        path = partialName(target);
        fd = listed.create(path, [&] { return createNewFile(path, mode); });
        if (fd < 0 && !isAlreadyThere(errno))
            break;
    }
    return fd;
}

} // namespace

std::string folderOf(const std::string& path) {
    const std::size_t nameStart = nameStartOf(path);
    if (nameStart == 0)
        return ".";
    return nameStart == 1 ? path.substr(0, 1) : path.substr(0, nameStart - 1);
}

// listed_, path_ and file_ are declared in this order: the list entry and
// the name are ready first.
ReplacementFile::ReplacementFile(const std::string& target, mode_t mode)
    : target_(target), file_(createPartial(target, mode, listed_, path_)), created_(file_.isOpen()),
      error_(created_ ? 0 : errno) {}

// Removed before it leaves the list: a signal in between only tries to
// remove it again.
ReplacementFile::~ReplacementFile() {
    if (created_ && !committed_)
        removeFile(path_);
}

bool ReplacementFile::commit(Existing existing) {
    // On disk before the rename: renamed but unwritten, a power cut would
    // leave an empty or torn file under target's name.
    if (!syncFile(file_.get()))
        throwIoError(errno, IoSide::output);
    file_.close();
    if (!putInPlace(path_, target_, existing))
        return false;
    committed_ = true;
    listed_.unlist();
    syncFolderOf(target_);
    return true;
}

} // namespace ftk
