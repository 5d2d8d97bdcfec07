// What the settings tests share: the sample values and their bytes, one
// SaveConfig call, and the fixture's temporary folder.
#pragma once

#include "settings/init.h"
#include "tests/support/children.h"
#include "tests/support/testfiles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <tuple>

namespace settingstest {

namespace fs = std::filesystem;
using ftk::Config;

inline auto fieldsOf(const Config& c) {
    return std::tie(c.inputName, c.outputName, c.magColumnText, c.starName, c.comparison, c.filter,
                    c.observerAbbrev, c.absolutePhotometry, c.comparisonMagText);
}

inline bool save(const std::string& dir, const Config& c) {
    return ftk::SaveConfig(dir, c.inputName, c.outputName, c.magColumnText, c.starName,
                           c.comparison, c.filter, c.observerAbbrev, c.absolutePhotometry,
                           c.comparisonMagText);
}

// What a forked child answers when the case went as expected.
inline const std::string kAsExpected = "as expected";

inline const Config kSample{
    "C:\\data\\rr.dat", "rr.zef", "5", "RR Lyr", "HD 1234", "V", "ABC", true, "7.25"};
inline const std::string kSampleBytes =
    "C:\\data\\rr.dat\r\nrr.zef\r\n5\r\nRR Lyr\r\nHD 1234\r\nV\r\nABC\r\nyes\r\n7.25\r\n";
inline const std::string kOldBytes = "old\r\nsettings\r\n";

class SettingsFile : public ::testing::Test {
protected:
    // Reachable by the unprivileged child of the permission test.
    void SetUp() override { ftktest::openToEveryone(temp_.dir()); }
    fs::path file() const { return dir_ / "init.cfg"; }

    ftktest::TempDir temp_;
    fs::path dir_ = temp_.dir();
};

} // namespace settingstest
