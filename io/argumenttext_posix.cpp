/*
 * Returns the argument byte for byte, with no conversion.
 */
#include "io/argumenttext.h"

namespace ftk {

std::string argumentText(const std::string& argument) { return argument; }

} // namespace ftk
