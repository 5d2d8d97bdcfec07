#include "cli/paths.h"

#include <filesystem>
#include <sys/stat.h>

namespace ftkcli {

namespace {

constexpr const char* kOutputExtension = ".txt";
constexpr const char* kPlotExtension = ".svg";

} // namespace

std::string outputPathFor(const std::string& input, const std::string& dir) {
    const std::string stem = std::filesystem::path(input).stem().string();
    return (std::filesystem::path(dir) / (stem + kOutputExtension)).string();
}

std::string plotPathBeside(const std::string& output) {
    return std::filesystem::path(output).replace_extension(kPlotExtension).string();
}

bool namesSameFile(const std::string& a, const std::string& b) {
    struct stat first, second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace ftkcli
