// A directory of this process's own for the files a fuzz target writes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzz {

// Stops the run with a message: libFuzzer keeps the input that caused it.
inline void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Made on first use and removed when the process exits. Memory-backed
// /dev/shm when there is one, as every input writes and syncs files.
inline const std::string& scratchDir() {
    static const std::string dir = [] {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/ftk-fuzz-XXXXXX";
        require(mkdtemp(pattern.data()) != nullptr, "cannot make a scratch directory");
        return pattern;
    }();
    static const bool cleanup = std::atexit([] {
                                    std::error_code ignored;
                                    std::filesystem::remove_all(dir, ignored);
                                }) == 0;
    (void)cleanup;
    return dir;
}

inline void writeFile(const std::string& path, const void* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    require(file != nullptr, "cannot create a scratch file");
    const bool written = std::fwrite(data, 1, size, file) == size;
    require(std::fclose(file) == 0 && written, "cannot write a scratch file");
}

inline std::string readFile(const std::string& path) {
    std::string bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.append(chunk, got);
    std::fclose(file);
    return bytes;
}

// The lowest free file descriptor: the same before and after one input when
// the code under test closes all it opens. (Between inputs libFuzzer itself
// may hold files open.)
inline int lowestFreeDescriptor() {
    const int fd = open("/dev/null", O_RDONLY);
    close(fd);
    return fd;
}

} // namespace fuzz
