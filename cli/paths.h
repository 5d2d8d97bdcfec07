// The names of the files the command line writes beside its inputs and
// outputs.
#pragma once

#include <string>

namespace ftkcli {

// The output of input in dir: its name with its last extension replaced by
// ".txt".
std::string outputPathFor(const std::string& input, const std::string& dir);

// The light curve's picture beside output: its extension replaced by ".svg".
std::string plotPathBeside(const std::string& output);

} // namespace ftkcli
