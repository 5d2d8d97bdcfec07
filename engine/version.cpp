/*
 * Returns the version text, which the build must define as FTK2ZEF_VERSION.
 */
#include "engine/version.h"

namespace ftk {

const char* programVersion() { return FTK2ZEF_VERSION; }

} // namespace ftk
