// Files whose full path is longer than MAX_PATH (260 characters, Windows'
// old limit), named whole on the command line: read and written like any
// other.
#include "tests/cli/clitest.h"
#include "tests/cli/conversioncases.h"
#include "tests/support/converter.h"
#include "tests/support/testfiles.h"

#include <cstddef>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace clitest {
namespace {

constexpr std::size_t kMaxPath = 260;
constexpr std::size_t kFolderName = 100; // three of them make any path long

// Three nested folders of long names in a temporary folder, removed again
// one by one: the temporary folder's own removal walks the tree, and the
// C++ library's walk stops at a path that long on Windows.
class LongFolder {
public:
    explicit LongFolder(const TempDir& dir)
        : path_(std::filesystem::absolute(dir.dir()) / std::string(kFolderName, 'a') /
                std::string(kFolderName, 'b') / std::string(kFolderName, 'c')) {
        std::filesystem::create_directories(path_);
    }
    LongFolder(const LongFolder&) = delete;
    LongFolder& operator=(const LongFolder&) = delete;
    ~LongFolder() {
        std::error_code ignored;
        for (const char* name : {"in.dat", "out.txt"})
            std::filesystem::remove(path_ / name, ignored);
        for (std::filesystem::path folder = path_; folder.filename().string().size() == kFolderName;
             folder = folder.parent_path())
            std::filesystem::remove(folder, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

TEST(Cli, ConvertsAFileWhosePathIsLongerThanMaxPath) {
    TempDir dir;
    const LongFolder deep(dir);
    const std::filesystem::path input = deep.path() / "in.dat";
    const std::filesystem::path output = deep.path() / "out.txt";
    ASSERT_GT(input.string().size(), kMaxPath);
    writeFile(input, kInput);
    const Result r =
        runConverter(dir, {"-s", "CH Cyg", "-c", "A", "-f", "V", input.string(), output.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(output), kLine + kLine);
}

} // namespace
} // namespace clitest
