// One file's conversion, the way a single conversion and each file of a
// batch run it: the records, and the picture when asked for.
#pragma once

#include "cli/request.h"

#include <cstdint>
#include <string>

namespace ftkcli {

struct Written {
    std::int64_t records = 0;
    std::int64_t omitted = 0;
    // A doubt about the input to tell once its output is in place, or none.
    std::string warning;
};

// Converts request.input into request.output (and draws request.plot);
// throws Stop with the reason, located by its file, when it cannot. What
// it writes is complete, or not there, when it returns; the records are
// put in place last, so that a Stop leaves OUTPUT as it was (unless it is
// written as it goes: standard output, a device).
Written convertRequest(const Request& request);

// What a file's conversion tells: "IN: 3 records written to OUT, 1
// non-blank line omitted" (OUT "-": "standard output").
std::string writtenLine(const std::string& input, const std::string& output,
                        const Written& written);

// A single conversion, its warning and (unless quiet) its writtenLine on
// standard error; returns the exit code.
int convertSingle(const Request& request);

} // namespace ftkcli
