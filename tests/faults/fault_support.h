// What the fault tests share besides the engine tests' file helpers: data
// files, the outcome of one conversion as text, and running a case in a
// child process (bounded by an alarm, optionally without root's privileges).
#pragma once

#include <functional>
#include <string>

namespace faults {

// Lets every user reach the files under dir: a child without root's
// privileges must read the input there.
void openToEveryone(const std::string& dir);

// A data file: the two header lines and `records` CR LF observations with a
// rising Julian Date.
std::string dataFile(int records);

// One ConvertFile call (magnitude in column 2), told as "converted",
// "refused: <message>" or "error: <exception text>", followed by
// " with N descriptors left open" when the run did not close its files.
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

} // namespace faults
