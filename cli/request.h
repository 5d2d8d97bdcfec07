// What the command line asks for: the files, the texts of every record
// and how to write them, from the options and the settings file.
#pragma once

#include "cli/options.h"
#include "engine/fieldrules.h"
#include "engine/pipelinetuning.h"

#include <string>

namespace ftkcli {

struct Request {
    std::string input;
    std::string output;
    std::string star;
    std::string comparison;
    std::string filter;
    std::string observer = ftk::kDefaultObserver;
    int magColumn = ftk::kFirstMagColumn;
    double comparisonMag = 0;
    bool force = false;
    bool quiet = false;
    std::string plot; // the light curve's file; none when empty
    // Only the light curve is drawn: output is there already and stays as
    // it is (a batch's output drawn anew).
    bool pictureOnly = false;
    ftk::PipelineTuning tuning;
};

// The request of the options: each value from the command line, else from
// the settings file --config names, else its default. The files are set
// for a single conversion only. Throws Stop for a usage error, a settings
// file that cannot be read, or a comparison magnitude beyond the double
// range.
Request requestFrom(const Options& options);

} // namespace ftkcli
