#include "cli/startup.h"

namespace ftkcli {

void prepareStart(int&, char**&) {}

} // namespace ftkcli
