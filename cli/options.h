// The command line as given: its options, the file names among them, and
// the help that describes them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ftkcli {

// A value only for the options that were there.
struct Options {
    std::vector<std::string> files;
    std::optional<std::string> star, comparison, filter, observer, magColumn, comparisonMag, config;
    std::optional<std::string> outputDir;
    std::optional<std::string> plot; // empty: beside the output
    bool check = false;
    bool help = false;
    bool version = false;
    bool force = false;
    bool quiet = false;
};

// The options of argv, in any order among the file names; throws Stop
// (a usage error) for one that is unknown, ambiguous or lacks its value.
Options optionsFrom(int argc, char* argv[]);

// The usage lines, with the program's name (however it was started: no
// folder, no ".exe"), and what each option and argument is, on standard
// output.
void printHelp();

// The program's name and version on standard output.
void printVersion();

} // namespace ftkcli
