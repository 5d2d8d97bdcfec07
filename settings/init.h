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

// The line of the settings file each value stands on, counting from 1.
inline constexpr int kInputNameLine = 1;
inline constexpr int kOutputNameLine = 2;
inline constexpr int kMagColumnLine = 3;
inline constexpr int kStarNameLine = 4;
inline constexpr int kComparisonLine = 5;
inline constexpr int kFilterLine = 6;
inline constexpr int kObserverLine = 7;
inline constexpr int kAbsolutePhotometryLine = 8;
inline constexpr int kComparisonMagLine = 9;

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
bool SaveConfig(const std::string& directory, const std::string& inputName,
                const std::string& outputName, const std::string& magColumnText,
                const std::string& starName, const std::string& comparison,
                const std::string& filter, const std::string& observerAbbrev,
                bool absolutePhotometry, const std::string& comparisonMagText);

} // namespace ftk
