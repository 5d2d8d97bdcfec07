// Windows has no fork, no uids to give up and no address-space limit of one
// process: each case that needs one is skipped with its reason.
#include "tests/support/children.h"

namespace ftktest {

void openToEveryone(const std::string&) {
    // A new folder inherits its parent's access list: every user who may
    // run the test may read it already.
}

std::string limitAddressSpace(std::size_t) {
    return "skip: Windows limits a process's memory only through a job object, for the whole "
           "test program";
}

std::string inChild(const std::function<std::string()>&, unsigned) {
    return "skip: Windows has no fork to run the case in a child of its own";
}

std::string asUnprivileged(const std::function<std::string()>&, unsigned) {
    return "skip: Windows has no fork, and its permissions are access lists, not mode bits";
}

} // namespace ftktest
