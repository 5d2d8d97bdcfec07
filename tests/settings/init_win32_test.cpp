// init.cfg on Windows: a read-only file left alone, the old file's
// attributes kept by its replacement, a file held by another program, and
// a folder whose name lies outside the ANSI code page.
#include "io/ioerror.h"
#include "io/widenames.h"
#include "settings/init.h"
#include "tests/settings/settingsfile.h"
#include "tests/support/testfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include <windows.h>

namespace {

using namespace settingstest;

DWORD attributesOf(const fs::path& path) { return ::GetFileAttributesW(path.wstring().c_str()); }

bool setAttributes(const fs::path& path, DWORD attributes) {
    return ::SetFileAttributesW(path.wstring().c_str(), attributes);
}

TEST_F(SettingsFile, ReadOnlyFileIsFalseAndKept) {
    ftktest::writeFile(file().string(), kOldBytes);
    ASSERT_TRUE(setAttributes(file(), FILE_ATTRIBUTE_READONLY));
    const bool saved = save(dir_.string(), kSample);
    const DWORD after = attributesOf(file());
    setAttributes(file(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(saved);
    EXPECT_EQ(after & FILE_ATTRIBUTE_READONLY, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(ftktest::readFile(file().string()), kOldBytes);
    EXPECT_EQ(ftktest::namesIn(dir_.string()), std::vector<std::string>{"init.cfg"});
}

// The replacement takes over the old file's attributes, as ReplaceFileW
// does: a hidden init.cfg stays hidden.
TEST_F(SettingsFile, KeepsTheOldFilesAttributes) {
    for (const DWORD attributes : {DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_ARCHIVE}}) {
        SCOPED_TRACE(attributes);
        ftktest::writeFile(file().string(), kOldBytes);
        ASSERT_TRUE(setAttributes(file(), attributes));
        ASSERT_TRUE(save(dir_.string(), kSample));
        EXPECT_EQ(attributesOf(file()) & attributes, attributes);
        EXPECT_EQ(ftktest::readFile(file().string()), kSampleBytes);
        setAttributes(file(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST_F(SettingsFile, AFolderNamedLikeItIsFalseAndKept) {
    fs::create_directories(file() / "inside");
    EXPECT_FALSE(save(dir_.string(), kSample));
    EXPECT_TRUE(fs::is_directory(file() / "inside"));
    EXPECT_EQ(ftktest::namesIn(dir_.string()), std::vector<std::string>{"init.cfg"});
}

// Another program holds init.cfg and lets nobody else in: the save ends in
// an error that says so, the old file and nothing else left.
TEST_F(SettingsFile, HeldByAnotherProgramIsAnErrorAndKeepsTheOldFile) {
    ftktest::writeFile(file().string(), kOldBytes);
    const HANDLE held = ::CreateFileW(file().wstring().c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::string outcome = "saved";
    try {
        if (!save(dir_.string(), kSample))
            outcome = "not saved";
    } catch (const ftk::ConversionError& e) {
        outcome = e.what();
    }
    ::CloseHandle(held);
    EXPECT_EQ(outcome, "File in use by another program");
    EXPECT_EQ(ftktest::readFile(file().string()), kOldBytes);
    EXPECT_EQ(ftktest::namesIn(dir_.string()), std::vector<std::string>{"init.cfg"});
}

// The folder's name given as UTF-8 (Ω-ж) is opened through the wide API.
TEST_F(SettingsFile, SavesIntoAFolderNamedOutsideTheAnsiCodePage) {
    const std::string folder = dir_.string() + "/\xce\xa9-\xd0\xb6";
    ASSERT_TRUE(fs::create_directory(fs::u8path(folder)));
    ASSERT_TRUE(save(folder, kSample));
    Config loaded;
    ASSERT_TRUE(ftk::LoadConfigFrom(folder + "/init.cfg", loaded));
    EXPECT_EQ(fieldsOf(loaded), fieldsOf(kSample));
}

} // namespace
