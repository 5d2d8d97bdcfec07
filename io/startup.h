// What a command-line program settles about its process before it opens
// anything.
#pragma once

namespace ftk {

// Opens each of standard input, output and error that the caller left
// closed on /dev/null, so that no file the program opens takes its number
// and receives what was meant for the stream. Reading or writing the
// stream still fails, as on a closed one.
void openClosedStandardStreams();

} // namespace ftk
