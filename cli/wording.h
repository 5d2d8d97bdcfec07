// How the command line's reports word a count and print a line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace ftkcli {

inline constexpr const char* kProgram = "ftk2zef-convert";

// "1 record", "2 records".
inline std::string plural(std::int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

inline void printLine(std::FILE* to, const std::string& text) {
    std::fputs((text + "\n").c_str(), to);
}

} // namespace ftkcli
