// Many input files converted into one folder, several at once, each the
// way a single conversion is.
#pragma once

#include "cli/request.h"

#include <string>
#include <vector>

namespace ftkcli {

struct Batch {
    std::vector<std::string> inputs;
    std::string outputDir;
    bool plot = false; // a picture beside each output
};

// Why the batch cannot run at all, before anything is written: two inputs
// with one output, an output that is one of the inputs, a missing output
// folder, an input "-". Empty when it can.
std::string batchRefusal(const Batch& batch);

// Converts every input of batch with the texts and choices of request,
// each whose output is not there (or all, with request.force), several at
// once when there are many, and reports each file and the totals on
// standard error (a progress line too, on a terminal, when it takes a
// while; only failures when quiet). Throws Stop (a usage error) for a
// batch refused; returns the exit code.
int convertBatch(const Batch& batch, const Request& request);

} // namespace ftkcli
