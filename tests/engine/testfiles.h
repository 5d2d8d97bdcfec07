// Real files for the tests: a private temporary folder, whole-file reads and
// writes, and the number of descriptors the process holds open.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ftktest {

// Owns one folder for the length of a test: the constructor creates it, and the destructor deletes
// it with everything inside.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X's in place, so the string must be writable and holds the real
        // name only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "ftk2zef-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        dir_ = pattern;
    }
    // Not copyable, since the first copy destroyed would delete the folder the other still uses.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        // With an error code, a failed removal is dropped; an exception leaving a destructor would
        // end the process.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

inline void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The count includes the descriptor the iteration itself opens, so compare two calls rather than
// reading one as absolute.
inline int openDescriptorCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

} // namespace ftktest
