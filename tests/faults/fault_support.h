// What the fault tests share: the outcome of one conversion as text.
#pragma once

#include <string>

namespace faults {

// One ConvertFile call (magnitude in column 2), told as "converted",
// "refused: <message>" or "error: <exception text>", followed by
// " with N descriptors left open" when the run did not close its files.
std::string convert(const std::string& input, const std::string& output);

} // namespace faults
