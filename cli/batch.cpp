#include "cli/batch.h"

#include "cli/conversion.h"
#include "cli/output.h"
#include "cli/paths.h"
#include "cli/report.h"
#include "engine/platform.h"
#include "engine/runreport.h"
#include "engine/workers.h"
#include "io/fileidentity.h"
#include "io/ioerror.h"
#include "io/pathnames.h"
#include "io/processlimits.h"
#include "io/replacement.h"
#include "io/standarderror.h"
#include "io/systemfiles.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <new>
#include <unistd.h>
#include <unordered_map>

namespace ftkcli {

namespace {

// A batch shows its progress on a terminal once it has taken this long.
constexpr auto kProgressAfter = std::chrono::seconds(1);
constexpr auto kProgressEvery = std::chrono::milliseconds(200);

// The files one file's conversion holds open at once: its input and its
// output (the folder's, to flush a rename, once the output is closed);
// with a picture, also the picture, which is written and put in place
// while the output waits to be, so that nothing can fail after it.
constexpr std::size_t openFilesPerConversion(bool plot) { return plot ? 3 : 2; }

// Files converted at once, and the engine's threads for each: one file
// keeps the threads a single conversion takes; many share the processors
// the process may run on (as the engine counts them, so that taskset or a
// CPU set holds a batch too), each file then taking fewer threads of its
// own beside its own. No more at once than the limit of open files leaves
// room for (ulimit -n): one at a time where it leaves room for none.
struct Sharing {
    std::size_t filesAtOnce;
    ftk::PipelineTuning tuning;
};

Sharing sharingFor(std::size_t files, bool plot) {
    const std::size_t processors = ftk::processorsAvailable();
    const std::size_t room = ftk::openFilesLeft() / openFilesPerConversion(plot);
    const std::size_t atOnce = std::max<std::size_t>(1, std::min({files, processors, room}));
    ftk::PipelineTuning tuning;
    tuning.mostWorkers = std::min(ftk::kDefaultMostWorkers, processors / atOnce - 1);
    return {atOnce, tuning};
}

// What converting one file gave: its counts, or the reason it failed (as a
// single conversion words it, with the input named first).
struct FileOutcome {
    bool converted = false;
    std::string failure;
    Written written;
};

// One file converted as a single conversion would be; never throws.
FileOutcome outcomeOf(const Request& request) {
    FileOutcome outcome;
    try {
        outcome.written = convertRequest(request);
        outcome.converted = true;
        return outcome;
    } catch (const Stop& stop) {
        outcome.failure =
            stop.namesInput ? stop.text : quotedName(request.input) + ": " + stop.text;
        return outcome;
    } catch (const std::bad_alloc&) {
        outcome.failure = ftk::kOutOfMemory;
    } catch (const std::exception& error) {
        outcome.failure = error.what();
    }
    outcome.failure = quotedName(request.input) + ": " + outcome.failure;
    return outcome;
}

} // namespace

std::string batchRefusal(const Batch& batch) {
    const ftk::PathKind folder = ftk::pathKind(ftk::followedLinks(batch.outputDir));
    if (folder == ftk::PathKind::none)
        return "the output folder " + quotedName(batch.outputDir) + " does not exist";
    if (folder != ftk::PathKind::folder)
        return quotedName(batch.outputDir) + " is not a folder";
    // Each output with the first input converted into it.
    std::map<std::string, const std::string*> outputs;
    for (const std::string& input : batch.inputs) {
        if (input == kStandardStream)
            return "INPUT - is not allowed with --output-dir";
        if (ftk::pathOf(input).filename().empty())
            return "INPUT " + quotedName(input) + " names no file";
        const std::string output = outputPathFor(input, batch.outputDir);
        const auto [first, isNew] = outputs.emplace(output, &input);
        if (!isNew)
            return quotedName(*first->second) + " and " + quotedName(input) +
                   " would both be converted into " + quotedName(output);
    }
    // An output that exists may be another name of an input: each name is
    // looked up once, whatever the number of files.
    std::unordered_map<ftk::FileIdentity, const std::string*, ftk::FileIdentityHash> inputs;
    for (const std::string& input : batch.inputs) {
        if (const std::optional<ftk::FileIdentity> id = ftk::identityOfPath(input))
            inputs.emplace(*id, &input);
    }
    for (const auto& converted : outputs) {
        const std::string& output = converted.first;
        const std::optional<ftk::FileIdentity> id = ftk::identityOfPath(output);
        const auto input = id ? inputs.find(*id) : inputs.end();
        if (input != inputs.end())
            return "the output " + quotedName(output) + " would be the input " +
                   quotedName(*input->second);
        // So may a picture beside it, with --force.
        const std::string picture = plotPathBeside(output);
        const std::optional<ftk::FileIdentity> pictureId =
            batch.plot ? ftk::identityOfPath(picture) : std::nullopt;
        const auto drawnOver = pictureId ? inputs.find(*pictureId) : inputs.end();
        if (drawnOver != inputs.end())
            return "the light curve " + quotedName(picture) + " would be the input " +
                   quotedName(*drawnOver->second);
    }
    return {};
}

int convertBatch(const Batch& batch, const Request& request) {
    const std::string refusal = batchRefusal(batch);
    if (!refusal.empty())
        throw usage(refusal);
    const std::size_t count = batch.inputs.size();
    std::vector<std::string> outputs;
    std::vector<bool> skipped(count, false), pictureOnly(count, false);
    std::vector<std::size_t> toConvert;
    for (std::size_t i = 0; i < count; ++i) {
        outputs.push_back(outputPathFor(batch.inputs[i], batch.outputDir));
        const bool outputThere = !request.force && isOutputThere(outputs[i]);
        // The picture an earlier run did not draw is drawn now; the output
        // that is there stays.
        pictureOnly[i] = outputThere && batch.plot && !isOutputThere(plotPathBeside(outputs[i]));
        skipped[i] = outputThere && !pictureOnly[i];
        if (!skipped[i])
            toConvert.push_back(i);
    }

    const Sharing sharing = sharingFor(toConvert.size(), batch.plot);
    std::vector<FileOutcome> outcomes(count);
    std::atomic<std::size_t> finishedCount{0};
    // Job j converts the input toConvert[j]; this thread only reports.
    ftk::Workers workers(sharing.filesAtOnce, toConvert.size(), [&](std::size_t j) {
        const std::size_t i = toConvert[j];
        Request file = request;
        file.input = batch.inputs[i];
        file.output = outputs[i];
        file.pictureOnly = pictureOnly[i];
        file.tuning = sharing.tuning;
        if (batch.plot)
            file.plot = plotPathBeside(outputs[i]);
        outcomes[i] = outcomeOf(file);
        ++finishedCount;
    });
    std::vector<std::size_t> jobOf(count);
    for (std::size_t j = 0; j < toConvert.size(); ++j) {
        jobOf[toConvert[j]] = j;
        workers.start(j);
    }

    // Each file's line in the order given, as soon as it and those before
    // it are done.
    const bool showProgress = !request.quiet && ::isatty(STDERR_FILENO);
    const auto start = std::chrono::steady_clock::now();
    bool progressShown = false;
    long converted = 0, failed = 0, picturesOnly = 0;
    std::int64_t records = 0, omitted = 0;
    for (std::size_t reported = 0; reported < count; ++reported) {
        while (!skipped[reported] && !workers.waitFor(jobOf[reported], kProgressEvery)) {
            if (showProgress && std::chrono::steady_clock::now() - start >= kProgressAfter) {
                ftk::writeToStandardError("\r" + std::to_string(finishedCount.load()) + " of " +
                                          std::to_string(toConvert.size()) + " files done");
                progressShown = true;
            }
        }
        if (progressShown) {
            ftk::writeToStandardError("\r\033[K");
            progressShown = false;
        }
        const std::string& input = batch.inputs[reported];
        const FileOutcome& outcome = outcomes[reported];
        if (skipped[reported]) {
            if (!request.quiet)
                printMessage(quotedName(input) + ": skipped, " + quotedName(outputs[reported]) +
                             " exists (use --force to replace it)");
        } else if (pictureOnly[reported] && outcome.converted) {
            ++picturesOnly;
            if (!request.quiet)
                printMessage(quotedName(input) + ": skipped, " + quotedName(outputs[reported]) +
                             " exists (use --force to replace it); its light curve "
                             "drawn in " +
                             quotedName(plotPathBeside(outputs[reported])));
        } else if (outcome.converted) {
            const Written& written = outcome.written;
            ++converted;
            records += written.records;
            omitted += written.omitted;
            if (!written.warning.empty())
                printWarning(written.warning);
            if (!request.quiet)
                printMessage(writtenLine(input, outputs[reported], written));
        } else {
            ++failed;
            printError(outcome.failure);
        }
    }
    const long skippedCount = static_cast<long>(count - toConvert.size()) + picturesOnly;
    if (!request.quiet)
        printMessage(ftk::countText(static_cast<long>(count), "file", "files") + ": " +
                     std::to_string(converted) + " converted, " + std::to_string(failed) +
                     " failed, " + std::to_string(skippedCount) + " skipped; " +
                     ftk::countText(records, "record", "records") + " written, " +
                     omittedLines(omitted));
    return failed > 0 ? kExitFailure : kExitSuccess;
}

} // namespace ftkcli
