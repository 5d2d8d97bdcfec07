// Messages on standard error (standarderror_posix.cpp and
// standarderror_win32.cpp): a message is no part of a run's work, so a
// stream that does not take it (closed, full, a pipe whose reader has
// gone) loses it and changes nothing else: it never ends the program by
// SIGPIPE, and never fails the run.
#pragma once

#include <string_view>

namespace ftk {

// Writes text on standard error, whole where the stream takes it; errno is
// kept.
void writeToStandardError(std::string_view text);

} // namespace ftk
