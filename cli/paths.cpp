#include "cli/paths.h"

#include <filesystem>

namespace ftkcli {

namespace {

constexpr const char* kOutputExtension = ".txt";
constexpr const char* kPlotExtension = ".svg";

} // namespace

std::string outputPathFor(const std::string& input, const std::string& dir) {
    const std::string stem = std::filesystem::path(input).stem().string();
    // With "/" on every system: Windows takes it, and the messages that name
    // an output read alike everywhere.
    return (std::filesystem::path(dir) / (stem + kOutputExtension)).generic_string();
}

std::string plotPathBeside(const std::string& output) {
    return std::filesystem::path(output).replace_extension(kPlotExtension).string();
}

} // namespace ftkcli
