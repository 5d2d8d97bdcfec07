#include "cli/paths.h"

#include "io/systemfiles.h"

#include <filesystem>

namespace ftkcli {

namespace {

constexpr const char* kOutputExtension = ".txt";
constexpr const char* kPlotExtension = ".svg";

} // namespace

std::string outputPathFor(const std::string& input, const std::string& dir) {
    std::filesystem::path stem = ftk::pathOf(input).stem();
    // With "/" on every system: Windows takes it, and the messages that name
    // an output read alike everywhere.
    return ftk::genericNameOf(ftk::pathOf(dir) / stem.concat(kOutputExtension));
}

std::string plotPathBeside(const std::string& output) {
    return ftk::nameOf(ftk::pathOf(output).replace_extension(kPlotExtension));
}

} // namespace ftkcli
