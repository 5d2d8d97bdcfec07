// ftk2zef-convert: the window program's conversion for scripts and many
// files. It writes byte for byte what the window writes.
#include "cli/batch.h"
#include "cli/check.h"
#include "cli/conversion.h"
#include "cli/options.h"
#include "cli/report.h"
#include "cli/request.h"
#include "io/partialfiles.h"
#include "io/startup.h"

#include <exception>
#include <new>

namespace {

// The first option that applies decides, in the order tested: with both a check and an output
// directory given, only the check runs. Errors leave as exceptions, which main turns into exit
// codes.
int run(int argc, char* argv[]) {
    const ftkcli::Options options = ftkcli::optionsFrom(argc, argv);
    if (options.help) {
        ftkcli::printHelp();
        return ftkcli::kExitSuccess;
    }
    if (options.version) {
        ftkcli::printVersion();
        return ftkcli::kExitSuccess;
    }
    // Built only once help and version have returned, so neither depends on the other options
    // forming a request.
    const ftkcli::Request request = ftkcli::requestFrom(options);
    if (options.check)
        return ftkcli::checkFiles(options.files, request.magColumn, request.quiet);
    if (options.outputDir)
        return ftkcli::convertBatch({options.files, *options.outputDir, options.plot.has_value()},
                                    request);
    return ftkcli::convertSingle(request);
}

} // namespace

int main(int argc, char* argv[]) {
    ftk::takeCommandLine(argc, argv);
    // Must precede the opening of files: on POSIX a new file takes the lowest free descriptor, so
    // with standard output closed it could receive the printed text.
    ftk::openClosedStandardStreams();
    ftk::removePartialFilesOnEndingSignals();
    int exitCode;
    try {
        exitCode = run(argc, argv);
    } catch (const ftkcli::Stop& stop) {
        exitCode = ftkcli::report(stop);
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, whose handler would otherwise take it
        // and build a failure from its text while memory is short.
        ftkcli::printOutOfMemory();
        exitCode = ftkcli::kExitFailure;
    } catch (const std::exception& error) {
        exitCode = ftkcli::report(ftkcli::failure(error.what()));
    }
    // Reached after success and caught errors alike; the process ends with what this call returns,
    // not with exitCode itself.
    return ftkcli::closeStandardOutput(exitCode);
}
