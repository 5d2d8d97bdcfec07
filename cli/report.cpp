/*
 * Builds the texts the command line shows its user and writes them to standard output or standard
 * error. Messages on standard error pass from printWarning or report through printError, which
 * adds the program's name, to printMessage, which adds the line end. Output lines go through the
 * buffered stdout, so a failed write may show only later. The first errno seen is therefore kept
 * in a variable shared by printOutputLine and closeStandardOutput, which must come after the last
 * output line.
 */
#include "cli/report.h"

#include "engine/runreport.h"
#include "io/ioerror.h"
#include "io/standarderror.h"
#include "io/systemfiles.h"

#include <cerrno>
#include <cstdio>

namespace ftkcli {

namespace {

constexpr char kDelete = 0x7F;

// Why a line of standard output was first refused, or 0.
int standardOutputError = 0;

// Without the cast, bytes from 0x80 up would be negative where char is signed and count as control
// bytes, so a UTF-8 name would be quoted.
bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == kDelete; }

bool needsQuoting(const std::string& name) {
    for (const char c : name)
        if (isControl(c))
            return true;
    return false;
}

// c inside $'...': a letter where the shell names it, else three octal digits.
std::string escaped(char c) {
    switch (c) {
    case '\a': return "\\a";
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    case '\v': return "\\v";
    default: break;
    }
    // Escape, 0x1B or 27, gives the digits 0, 3 and 3, so \033; kDelete gives \177.
    const auto byte = static_cast<unsigned char>(c);
    return {'\\', char('0' + (byte >> 6)), char('0' + ((byte >> 3) & 7)), char('0' + (byte & 7))};
}

} // namespace

std::string quotedName(const std::string& name) {
    if (name.empty())
        return "''";
    if (!needsQuoting(name))
        return name;
    std::string text = "'";
    bool escaping = false;
    for (const char c : name) {
        // The quoting style changes only where control and other bytes meet, so a run of control
        // bytes shares one $'...'. A name that is just a line feed becomes ''$'\n', its empty
        // first pair being the quote opened before the loop.
        if (isControl(c) != escaping) {
            escaping = !escaping;
            text += escaping ? "'$'" : "''";
        }
        if (escaping)
            text += escaped(c);
        else if (c == '\'')
            text += "'\\''";
        else
            text += c;
    }
    return text + '\'';
}

std::string omittedLines(std::int64_t count) {
    return ftk::countText(count, "non-blank line", "non-blank lines") + " omitted";
}

std::string systemFailure(const std::string& name, const std::string& text, int err) {
    return quotedName(name) + ": " + text + " (" + ftk::systemErrorText(err) + ")";
}

std::string ioFailure(const std::string& name, int err) {
    return systemFailure(name, ftk::ioErrorText(err), err);
}

void printOutputLine(const std::string& text) {
    if (std::fputs((text + "\n").c_str(), stdout) == EOF && standardOutputError == 0)
        standardOutputError = errno;
}

void printMessage(const std::string& text) { ftk::writeToStandardError(text + "\n"); }

void printError(const std::string& text) { printMessage(std::string(kProgram) + ": " + text); }

void printWarning(const std::string& text) { printError("warning: " + text); }

void printOutOfMemory() {
    char text[64];
    std::snprintf(text, sizeof text, "%s: %s\n", kProgram, ftk::kOutOfMemory);
    ftk::writeToStandardError(text);
}

int report(const Stop& stop) {
    printError(stop.text);
    if (stop.exitCode == kExitUsage)
        printMessage(std::string("Try '") + kProgram + " --help'.");
    return stop.exitCode;
}

// A failure here replaces any exitCode, even kExitUsage, with kExitFailure. ferror also catches a
// write that failed earlier, when the flush itself succeeds.
int closeStandardOutput(int exitCode) {
    // The first failure's reason: a later flush may find nothing left to
    // write, and errno has moved on.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        printError(
            ioFailure(kStandardStream, standardOutputError != 0 ? standardOutputError : errno));
        return kExitFailure;
    }
    // Nothing written into a closed standard output is no failure.
    if (std::fclose(stdout) != 0 && errno != EBADF) {
        printError(ioFailure(kStandardStream, errno));
        return kExitFailure;
    }
    return exitCode;
}

} // namespace ftkcli
