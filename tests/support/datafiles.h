// Data files for the tests that need many ordinary records.
#pragma once

#include <cstdio>
#include <string>

namespace ftktest {

// A data file: the two header lines and `records` CR LF observations with a
// rising Julian Date.
inline std::string dataFile(int records) {
    std::string text = "Star: CH Cyg\r\nJD        mag     err\r\n";
    char line[128];
    for (int i = 0; i < records; ++i) {
        const int length = std::snprintf(
            line, sizeof line, "2452000.%05d %6.3f %5.3f 11.000 0.010 10.500 0.020 0 0 0 0 0 0\r\n",
            i % 100000, 8.0 + (i % 7000) / 1000.0, 0.001 + (i % 50) / 1000.0);
        text.append(line, static_cast<std::size_t>(length));
    }
    return text;
}

} // namespace ftktest
