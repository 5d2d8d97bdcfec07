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

std::optional<FileIdentity> identityOf(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
}

bool namesSameFile(const std::string& a, const std::string& b) {
    const std::optional<FileIdentity> first = identityOf(a);
    return first && first == identityOf(b);
}

} // namespace ftkcli
