// Real files for the tests: a private temporary folder, whole-file reads and
// writes, the names in a folder, and the number of descriptors the process
// holds open (the last two made in testfiles_posix.cpp and
// testfiles_win32.cpp).
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ftktest {

// A new folder of its own under the system's temporary folder, only this
// user's on POSIX; throws std::runtime_error when none can be made.
std::string newTempFolder();

class TempDir {
public:
    TempDir() : dir_(newTempFolder()) {}
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // Folders a test locked are opened again first, so that all of it goes.
    ~TempDir() {
        namespace fs = std::filesystem;
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(dir_, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir_, ignored);
    }
    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

// Paths, so that a test may name a file by std::filesystem::path on every
// system (on Windows a path is no std::string).
inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in dir, sorted.
inline std::vector<std::string> namesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The files the process holds open (on Windows: all its handles).
int openDescriptorCount();

// A new pipe's ends as the C library's descriptors, [0] read and [1]
// written, neither inherited by a program the test starts; throws
// std::runtime_error when there is none to be had.
void makePipe(int (&ends)[2]);

// Sets the environment variable name to value for this process and the
// runs it starts; a null value removes it.
void setEnvironment(const char* name, const char* value);

// The system's error number for a full disk: ENOSPC, or ERROR_DISK_FULL on
// Windows (where wine writes /dev/full as Linux does).
extern const int kNoSpaceError;

} // namespace ftktest
