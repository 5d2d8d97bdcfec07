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
// it writes is complete, or not there, when it returns.
Written convertRequest(const Request& request);

// A single conversion, its warning and summary on standard error unless
// quiet; returns the exit code.
int convertSingle(const Request& request);

} // namespace ftkcli
