// The unfinished files of replacements, removed when a signal ends the
// program (partialfiles_posix.cpp), or Ctrl+C, Ctrl+Break or the console
// closing (partialfiles_win32.cpp): no partial file outlives a run that was
// interrupted, killed by its caller or by a closed pipe, or (POSIX) ended
// by a fault of its own.
#pragma once

#include <functional>
#include <string>

namespace ftk {

// Catches, from now on, every signal whose default ends the program (but
// for those the caller ignored, which stay ignored, as in the GNU tools):
// each first removes every listed partial file, then ends the program as
// it would have ended it. Called once at start, before any partial file
// exists.
void removePartialFilesOnEndingSignals();

// A partial file on the list while it lives. The file is created and put
// on the list as one step: no ending signal finds it made but not listed.
class ListedPartial {
public:
    ListedPartial() = default;
    ~ListedPartial() { unlist(); }
    ListedPartial(const ListedPartial&) = delete;
    ListedPartial& operator=(const ListedPartial&) = delete;

    // Runs create (which makes the file at path and returns its descriptor,
    // or -1 with errno) and lists path when it made the file. Returns what
    // create returned, errno kept.
    int create(const std::string& path, const std::function<int()>& create);
    // Takes the file off the list (it was put in place or removed).
    void unlist();

private:
    std::string path_;
    // The name as the wide API takes it (Windows only): the console
    // event's handler only reads it.
    std::wstring wideName_;
    bool listed_ = false;
};

} // namespace ftk
