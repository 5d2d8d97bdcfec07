// A test case run in a forked child: bounded by an alarm, and optionally
// without root's privileges, so that limits, identities and crashes stay
// in the child.
#pragma once

#include "tests/support/testfiles.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ftktest {

// Lets every user reach the files under dir: a child without root's
// privileges must read the input there.
void openToEveryone(const std::string& dir);

// Copies of files (a program and what it starts) in a fresh folder that
// every user can reach, each copy mode 0755, all removed with the folder: a
// child without root's privileges runs them wherever the build is (a 0700
// home folder, /root).
class CopiesForEveryone {
public:
    explicit CopiesForEveryone(const std::vector<std::string>& files);
    // The copy of the file at original.
    std::string of(const std::string& original) const;

private:
    TempDir dir_;
};

// "" when this process may run program, else "skip: <why>" (the temporary
// folder itself may be out of the child's reach).
std::string skipUnlessRunnable(const std::string& program);

// Runs body in a forked child, killed by SIGALRM after `seconds`, and returns
// what the body returned, or how the child ended when it did not return
// ("killed by signal 14" for a run that hangs).
std::string inChild(const std::function<std::string()>& body, unsigned seconds = 30);

// The same, where the child first gives up root for good (no supplementary
// groups, uid and gid 65534) so that permission bits apply. Returns
// "skip: <why>" when that is impossible.
std::string asUnprivileged(const std::function<std::string()>& body, unsigned seconds = 30);

// Limits this process's address space (a child's, before it runs or starts
// the program under test) to bytes. Returns "" or "skip: <why>": the
// sanitizers' shadow memory needs more address space than any such limit.
std::string limitAddressSpace(std::size_t bytes);

// The body's answer when the case cannot be staged for this user.
inline bool isSkip(const std::string& outcome) { return outcome.rfind("skip: ", 0) == 0; }

} // namespace ftktest
