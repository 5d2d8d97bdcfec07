/*
 * Runs the engine's check over the inputs one after another and turns the results into printed
 * lines and an exit code. While ftk::Check reads a file, it hands problems to an observer that
 * prints them; the counts it returns then give the summary and the verdict. Failures to read are
 * reported apart from problems in the data, but both make the exit code a failure.
 */
#include "cli/check.h"

#include "cli/report.h"
#include "engine/fieldrules.h"
#include "engine/konverze_FTK2ZEF.h"
#include "io/ioerror.h"
#include "io/systemfiles.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace ftkcli {

namespace {

// Checks one file; false when it has a problem or cannot be read.
bool checkFile(const std::string& input, int magColumn, bool quiet) {
    const std::string name = quotedName(input);
    // Holds name by reference, so it must not be used after this function returns.
    const ftk::ProblemObserver list = [&](const ftk::DataProblem& p) {
        printLine(stdout, name + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) +
                              ": " + p.what + ": \"" + p.token + "\"");
    };
    ftk::ConversionRequest request;
    if (input == kStandardStream)
        request.input = ftk::OpenFile{STDIN_FILENO};
    else
        request.input = input;
    request.magColumn = magColumn;
    request.errorColumn = ftk::errorColumnOf(magColumn);
    ftk::RunCounts counts;
    try {
        const ftk::RunResult result = ftk::Check(request, list);
        // An input that cannot be opened comes back as a result that is not done; errors thrown as
        // ConversionError are handled below.
        if (!result.done) {
            // The reason the input could not be opened, as a conversion gives it.
            printError(name + ": " + result.message + " (" +
                       ftk::systemErrorText(result.systemError) + ")");
            return false;
        }
        counts = result.counts;
    } catch (const ftk::ConversionError& error) {
        // stdout may be buffered, so the problems already listed are pushed out before the error
        // that ended the reading.
        std::fflush(stdout);
        printError(name + ": " + error.what());
        return false;
    }
    if (!quiet)
        printLine(stdout,
                  name + ": " +
                      (counts.problems == 0 ? std::string("no problems")
                                            : plural(counts.problems, "problem", "problems")) +
                      "; " + plural(counts.records, "record", "records") + " would be written, " +
                      plural(counts.omitted, "non-blank line", "non-blank lines") + " omitted");
    // Omitted lines alone do not fail a file.
    return counts.problems == 0;
}

} // namespace

int checkFiles(const std::vector<std::string>& inputs, int magColumn, bool quiet) {
    bool allGood = true;
    for (const std::string& input : inputs)
        allGood = checkFile(input, magColumn, quiet) && allGood;
    return allGood ? kExitSuccess : kExitFailure;
}

} // namespace ftkcli
