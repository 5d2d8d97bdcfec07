// The settings file init.cfg: the window's fields from one use to the next.
#pragma once

#include <string>

namespace ftk {

struct Config {
    std::string inputName;
    std::string outputName;
    std::string magColumnText;
    std::string starName;
    std::string comparison;
    std::string filter;
    std::string observerAbbrev;
    bool absolutePhotometry = false;
    std::string comparisonMagText;
};

// One line of the settings file: a text, or the one yes-or-no choice
// ("yes" for true, "no" written for false, anything else read as false).
struct ConfigLine {
    std::string Config::*text;
    bool Config::*choice;
};

// The lines of the settings file in their order: LoadConfig reads and
// SaveConfig writes by this table alone.
inline constexpr ConfigLine kConfigLines[] = {
    {&Config::inputName, nullptr},          // the window's Einpfn
    {&Config::outputName, nullptr},         // Eoutfn
    {&Config::magColumnText, nullptr},      // Ec1
    {&Config::starName, nullptr},           // Estarname
    {&Config::comparison, nullptr},         // Ecompdesc
    {&Config::filter, nullptr},             // Edetector
    {&Config::observerAbbrev, nullptr},     // Eobsabbrev
    {nullptr, &Config::absolutePhotometry}, // Cabsphot
    {&Config::comparisonMagText, nullptr},  // Ecompmag
};

// The line of the settings file a text stands on, counting from 1 (a text
// the table lacks is no constant).
constexpr int configLineOf(std::string Config::*text) {
    int line = 1;
    while (kConfigLines[line - 1].text != text)
        ++line;
    return line;
}

// The lines the command line's messages name.
inline constexpr int kMagColumnLine = configLineOf(&Config::magColumnText);
inline constexpr int kStarNameLine = configLineOf(&Config::starName);
inline constexpr int kComparisonLine = configLineOf(&Config::comparison);
inline constexpr int kFilterLine = configLineOf(&Config::filter);
inline constexpr int kObserverLine = configLineOf(&Config::observerAbbrev);
inline constexpr int kComparisonMagLine = configLineOf(&Config::comparisonMagText);

// Reads init.cfg from the current directory: nine lines, each ended by a CR
// (and one LF directly after it); a lone LF belongs to the value. false
// when it cannot be opened, is no regular file (never waiting for a FIFO's
// writer), or is damaged (larger than 1 MiB, or its nine lines not ended
// within that); throws ConversionError (I/O error) when a read fails after
// opening.
bool LoadConfig(Config& config);

// The same loader for any file name (the command-line converter's --config).
bool LoadConfigFrom(const std::string& path, Config& config);

// Writes init.cfg into directory, replacing the old file only once the new
// one is complete and on disk; the old file's mode (and, for root, its
// owner) carry over, and a symbolic link init.cfg stays a link to the file
// it names. Where the folder takes no new file but init.cfg may be written,
// init.cfg is written in place. false, with nothing written, when the file
// would not read back as saved (a text holding a CR or a byte 26, or more
// than LoadConfig reads), when what is there (or what a link leads
// to) is no regular file, when the old file is read-only by its mode bits
// (also for root) or this user may not write it, and when it cannot be
// created; throws ConversionError (I/O error) when a write fails after
// that. The process's umask is never changed.
bool SaveConfig(const std::string& directory, const Config& config);

// SaveConfig with the stated arguments, one for each line.
bool SaveConfig(const std::string& directory, const std::string& inputName,
                const std::string& outputName, const std::string& magColumnText,
                const std::string& starName, const std::string& comparison,
                const std::string& filter, const std::string& observerAbbrev,
                bool absolutePhotometry, const std::string& comparisonMagText);

} // namespace ftk
