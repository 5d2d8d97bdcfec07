// What the fault tests share: scratch directories, data files, the outcome
// of one conversion as text, and running a case in a child process (bounded
// by an alarm, optionally without root's privileges).
#pragma once

#include <functional>
#include <string>

namespace faults {

// A fresh directory under the system's temporary directory, readable and
// searchable by every user (a child without privileges must reach its files),
// removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
bool exists(const std::string& path);

// A data file: the two header lines and `records` CR LF observations with a
// rising Julian Date.
std::string dataFile(int records);

// One ConvertFile call (magnitude in column 2), told as "converted",
// "refused: <message>" or "error: <exception text>".
std::string convert(const std::string& input, const std::string& output);

// Runs body in a forked child, killed by SIGALRM after `seconds`, and returns
// what the body returned, or how the child ended when it did not return
// ("killed by signal 14" for a run that hangs).
std::string inChild(const std::function<std::string()>& body, unsigned seconds = 30);

// The same, where the child first gives up root (uid and gid 65534) so that
// permission bits apply. Returns "skip: <why>" when that is impossible.
std::string asUnprivileged(const std::function<std::string()>& body, unsigned seconds = 30);

// The body's answer when the case cannot be staged for this user.
inline bool isSkip(const std::string& outcome) { return outcome.rfind("skip: ", 0) == 0; }

// Entries in /proc/self/fd: this process's open descriptors.
int openDescriptors();

} // namespace faults
