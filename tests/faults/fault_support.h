// What the fault tests share: data files, and the outcome of one
// conversion as text.
#pragma once

#include <string>

namespace faults {

// A data file: the two header lines and `records` CR LF observations with a
// rising Julian Date.
std::string dataFile(int records);

// One ConvertFile call (magnitude in column 2), told as "converted",
// "refused: <message>" or "error: <exception text>", followed by
// " with N descriptors left open" when the run did not close its files.
std::string convert(const std::string& input, const std::string& output);

} // namespace faults
