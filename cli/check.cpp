#include "cli/check.h"

#include "cli/wording.h"
#include "engine/fieldrules.h"
#include "engine/konverze_FTK2ZEF.h"
#include "io/ioerror.h"

#include <cstdio>
#include <cstring>

namespace ftkcli {

namespace {

// Checks one file; false when it has a problem or cannot be read.
bool checkFile(const std::string& input, int magColumn, bool quiet) {
    const ftk::ProblemObserver list = [&](const ftk::DataProblem& p) {
        printLine(stdout, input + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) +
                              ": " + p.what + ": \"" + p.token + "\"");
    };
    ftk::ConversionRequest request;
    request.input = input;
    request.magColumn = magColumn;
    request.errorColumn = ftk::errorColumnOf(magColumn);
    ftk::RunCounts counts;
    try {
        const ftk::RunResult result = ftk::Check(request, list);
        if (!result.done) {
            // The reason the input could not be opened, as a conversion gives it.
            printLine(stderr, std::string(kProgram) + ": " + input + ": " + result.message + " (" +
                                  std::strerror(result.systemError) + ")");
            return false;
        }
        counts = result.counts;
    } catch (const ftk::ConversionError& error) {
        std::fflush(stdout);
        printLine(stderr, std::string(kProgram) + ": " + input + ": " + error.what());
        return false;
    }
    if (!quiet)
        printLine(stdout,
                  input + ": " +
                      (counts.problems == 0 ? std::string("no problems")
                                            : plural(counts.problems, "problem", "problems")) +
                      "; " + plural(counts.records, "record", "records") + " would be written, " +
                      plural(counts.omitted, "non-blank line", "non-blank lines") + " omitted");
    return counts.problems == 0;
}

} // namespace

int checkFiles(const std::vector<std::string>& inputs, int magColumn, bool quiet) {
    bool allGood = true;
    for (const std::string& input : inputs)
        allGood = checkFile(input, magColumn, quiet) && allGood;
    return allGood ? 0 : 1;
}

} // namespace ftkcli
