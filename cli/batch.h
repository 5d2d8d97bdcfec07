// Many input files converted into one folder, several at once, each the
// way a single conversion is.
#pragma once

#include "engine/pipelinetuning.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ftkcli {

// What converting one file gave: its counts, or the reason it failed (as a
// single conversion words it).
struct FileOutcome {
    bool converted = false;
    std::string failure;
    std::int64_t records = 0;
    std::int64_t omitted = 0;
};

// Converts input into output with tuning; never throws.
using ConvertOne = std::function<FileOutcome(const std::string& input, const std::string& output,
                                             const ftk::PipelineTuning& tuning)>;

struct Batch {
    std::vector<std::string> inputs;
    std::string outputDir;
    bool force = false; // replace outputs that exist instead of skipping them
    bool quiet = false; // report failures only
};

// Why the batch cannot run at all, before anything is written: two inputs
// with one output, an output that is one of the inputs, a missing output
// folder, an input "-". Empty when it can.
std::string batchRefusal(const Batch& batch);

// Converts every input not skipped, several at once when there are many,
// and reports each file and the totals on standard error (a progress line
// too, on a terminal, when it takes a while). Returns 1 when a file
// failed, else 0. The caller has checked batchRefusal.
int runBatch(const Batch& batch, const ConvertOne& convertOne);

} // namespace ftkcli
