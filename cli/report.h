// What the command line tells its user, and how: every message on standard
// error begins with the program's name, every name in a message is quoted
// when it holds a control byte, and a run ends with one of three exit codes.
#pragma once

#include <cstdint>
#include <string>

namespace ftkcli {

inline constexpr const char* kProgram = "ftk2zef-convert";

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1; // a file could not be converted or read
inline constexpr int kExitUsage = 2;   // the command line itself is wrong

// INPUT or OUTPUT "-": standard input or output.
inline constexpr const char* kStandardStream = "-";

// A reason to stop: a usage error or a failure, its text without the
// program's name, and whether the text begins with the input's name (a
// batch names the input of every other failure itself).
struct Stop {
    int exitCode;
    std::string text;
    bool namesInput = false;
};

inline Stop usage(const std::string& reason) { return {kExitUsage, reason}; }
inline Stop failure(const std::string& text) { return {kExitFailure, text}; }
inline Stop inputFailure(const std::string& text) { return {kExitFailure, text, true}; }

// name as it may stand in a message: as it is, unless it is empty (shown
// '') or holds a control byte (which would move the cursor, clear a
// terminal or forge a line of its own); then quoted for a shell as the GNU
// tools quote it, 'x'$'\033''[2J'.
std::string quotedName(const std::string& name);

// "1 non-blank line omitted", "2 non-blank lines omitted": the observations
// left out, in every count the command line gives.
std::string omittedLines(std::int64_t count);

// "NAME: TEXT (the system's reason)": the one wording of what the system
// refused on the file the user named name (standard input or output: "-").
std::string systemFailure(const std::string& name, const std::string& text, int err);

// The same for a read or write refused with err, as a conversion and a
// check alike tell it: "-: I/O error 28 (No space left on device)".
std::string ioFailure(const std::string& name, int err);

// A line on standard output (a check's list).
void printOutputLine(const std::string& text);

// A line on standard error, where a message that cannot be written is lost
// and changes nothing else (io/standarderror.h).
void printMessage(const std::string& text);

// "ftk2zef-convert: text" on standard error.
void printError(const std::string& text);

// "ftk2zef-convert: warning: text" on standard error.
void printWarning(const std::string& text);

// "ftk2zef-convert: Out of memory" on standard error, without building a
// string: there may be no memory for one.
void printOutOfMemory();

// Prints stop (with a pointer to --help for a usage error); returns its
// exit code.
int report(const Stop& stop);

// Flushes standard output and returns exitCode, or kExitFailure with the
// reason on standard error when what was written never reached it (a full
// disk, a closed descriptor, a delayed write error at close), as the GNU
// tools do; told as a conversion into OUTPUT - tells it.
int closeStandardOutput(int exitCode);

} // namespace ftkcli
