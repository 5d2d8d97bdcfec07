/*
 * Turns names, counts and stops into message text and settles the exit code. Errors and warnings
 * share one path to standard error, which writes text as given, so callers must quote names first.
 * Standard output is closed last, because nothing can be written to it afterwards.
 */
#include "cli/report.h"

#include <cerrno>
#include <cstring>

namespace ftkcli {

namespace {

constexpr char kDelete = 0x7F;

// The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative and so as
// controls where char is signed.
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
    const auto byte = static_cast<unsigned char>(c);
    // Always three digits, so a digit that follows cannot join the escape: 0x1B gives 0, 3, 3,
    // hence \033.
    return {'\\', char('0' + (byte >> 6)), char('0' + ((byte >> 3) & 7)), char('0' + (byte & 7))};
}

} // namespace

std::string quotedName(const std::string& name) {
    if (!needsQuoting(name))
        return name;
    std::string text = "'";
    bool escaping = false;
    for (const char c : name) {
        // Quotes change only where a run of control bytes starts or ends: a, LF, b becomes
        // 'a'$'\n''b'.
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

std::string plural(std::int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

void printLine(std::FILE* to, const std::string& text) { std::fputs((text + "\n").c_str(), to); }

void printError(const std::string& text) { printLine(stderr, std::string(kProgram) + ": " + text); }

void printWarning(const std::string& text) { printError("warning: " + text); }

int report(const Stop& stop) {
    printError(stop.text);
    if (stop.exitCode == kExitUsage)
        printLine(stderr, std::string("Try '") + kProgram + " --help'.");
    return stop.exitCode;
}

int closeStandardOutput(int exitCode) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        // Saved first, since printing the message may itself change errno.
        const int err = errno;
        printError(std::string("write error: ") + std::strerror(err));
        return kExitFailure;
    }
    // Nothing written into a closed standard output is no failure.
    if (std::fclose(stdout) != 0 && errno != EBADF) {
        printError(std::string("write error: ") + std::strerror(errno));
        return kExitFailure;
    }
    return exitCode;
}

} // namespace ftkcli
