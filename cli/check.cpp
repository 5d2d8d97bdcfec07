/*
 * Runs ftk::Check over the inputs one after another, printing each problem through an observer as
 * it is found and then a line of counts. A file that fails does not stop the run; it only turns
 * the final exit code into kExitFailure.
 */
#include "cli/check.h"

#include "cli/report.h"
#include "engine/fieldrules.h"
#include "engine/konverze_FTK2ZEF.h"
#include "engine/runreport.h"
#include "io/ioerror.h"

#include <cstdio>
#include <unistd.h>

namespace ftkcli {

namespace {

// Checks one file; false when it has a problem or cannot be read. A file
// that cannot be opened or read is told as a conversion tells it.
bool checkFile(const std::string& input, int magColumn, bool quiet) {
    const std::string name = quotedName(input);
    // Holds name by reference, so it must not be used after this call returns.
    const ftk::ProblemObserver list = [&](const ftk::DataProblem& p) {
        printOutputLine(name + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) +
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
        if (!result.done) {
            printError(systemFailure(input, result.message, result.systemError));
            return false;
        }
        counts = result.counts;
    } catch (const ftk::ConversionError& error) {
        // The problems listed so far come first.
        std::fflush(stdout);
        // A system error of 0 means there is no system code to word, so the exception's own text
        // is shown.
        printError(error.systemError() != 0 ? ioFailure(input, error.systemError())
                                            : name + ": " + error.what());
        return false;
    }
    if (!quiet)
        printOutputLine(name + ": " +
                        (counts.problems == 0
                             ? std::string("no problems")
                             : ftk::countText(counts.problems, "problem", "problems")) +
                        "; " + ftk::countText(counts.records, "record", "records") +
                        " would be written, " + omittedLines(counts.omitted));
    // Omitted lines do not fail a file: 0 problems with 5 omitted still gives true.
    return counts.problems == 0;
}

} // namespace

int checkFiles(const std::vector<std::string>& inputs, int magColumn, bool quiet) {
    bool allGood = true;
    // checkFile stands left of && so that it runs for every input; with allGood first, a bad first
    // file would leave the second unchecked.
    for (const std::string& input : inputs)
        allGood = checkFile(input, magColumn, quiet) && allGood;
    return allGood ? kExitSuccess : kExitFailure;
}

} // namespace ftkcli
