// A file replaced only when its new contents are complete: they are written
// into a new file beside it, made durable, and renamed into its place, so
// that a failed or killed writer never leaves a torn file behind.
#pragma once

#include "io/filedescriptor.h"
#include "io/partialfiles.h"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace ftk {

// Whether the replacement may take the place of a file that is already there:
// replace it, keep it, or replace it with the new file taking over the old
// one's attributes (Windows: ReplaceFileW; on POSIX the same as replace, its
// caller carrying the mode and owner over).
enum class Existing { replace, keep, takeOver };

class ReplacementFile {
public:
    // Creates an empty file beside target, open for writing: a dot-name that
    // begins with target's name, made only where no file has it, with mode
    // (less the umask), and listed for removal by an ending signal until it
    // is in place. When it cannot be created, created() is false and
    // error() says why.
    ReplacementFile(const std::string& target, mode_t mode);
    // Until commit() has put it in place, the new file is removed.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    bool created() const { return created_; }
    int error() const { return error_; }
    int fd() const { return file_.get(); }
    const std::string& path() const { return path_; }

    // Makes the written bytes durable and renames the file onto target,
    // then makes the rename durable. With Existing::keep it returns false,
    // and removes the new file, when a file named target is there by then.
    // Throws ConversionError when the system refuses a step; target is then
    // as it was.
    bool commit(Existing existing);

private:
    std::string target_;
    ListedPartial listed_;
    std::string path_;
    FileDescriptor file_;
    bool created_;
    int error_;
    bool committed_ = false;
};

// The old file's owner (where root may give it) and its mode carry over to
// the new one open as fd. open applied the umask to the mode: the bits it
// took away are put back where the file system allows, and a file system
// without modes or owners (FAT, exFAT) keeps the file as it came. Windows
// has neither to give (a replacement's attributes carry over with
// Existing::takeOver).
void keepOwnerAndMode(int fd, const struct stat& old);

// The name path leads to once a symbolic link in its last part is followed,
// as often as it leads on to another: the file a replacement must take the
// place of for the link to stay a link. A link under /proc names an open
// descriptor, not a file, and is returned as it is. A loop of links is left
// at the name where the count ran out (opening it then fails with ELOOP).
std::string followedLinks(const std::string& path);

// The folder that holds path: "." for a bare name.
std::string folderOf(const std::string& path);

} // namespace ftk
