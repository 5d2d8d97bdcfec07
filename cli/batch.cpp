#include "cli/batch.h"

#include "cli/paths.h"
#include "cli/wording.h"
#include "engine/workers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace ftkcli {

namespace {

constexpr const char* kStandardInput = "-";
// A batch shows its progress on a terminal once it has taken this long.
constexpr auto kProgressAfter = std::chrono::seconds(1);
constexpr auto kProgressEvery = std::chrono::milliseconds(200);

bool exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// Files converted at once, and the engine's threads for each: one file
// keeps the threads a single conversion takes; many share the processors,
// each file then taking fewer threads of its own beside its own.
struct Sharing {
    std::size_t filesAtOnce;
    ftk::PipelineTuning tuning;
};

Sharing sharingFor(std::size_t files) {
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t atOnce = std::max<std::size_t>(1, std::min(files, processors));
    ftk::PipelineTuning tuning;
    tuning.mostWorkers = std::min(ftk::kDefaultMostWorkers, processors / atOnce - 1);
    return {atOnce, tuning};
}

// The data error of a conversion is located by its input already.
std::string failureLine(const std::string& input, const std::string& failure) {
    const bool located = failure.compare(0, input.size() + 1, input + ":") == 0;
    return std::string(kProgram) + ": " + (located ? failure : input + ": " + failure);
}

} // namespace

std::string batchRefusal(const Batch& batch) {
    struct stat info;
    if (::stat(batch.outputDir.c_str(), &info) != 0)
        return "the output folder " + batch.outputDir + " does not exist";
    if (!S_ISDIR(info.st_mode))
        return batch.outputDir + " is not a folder";
    std::set<std::string> outputs;
    for (const std::string& input : batch.inputs) {
        if (input == kStandardInput)
            return "INPUT - is not allowed with --output-dir";
        if (std::filesystem::path(input).filename().empty())
            return input + " names no file";
        const std::string output = outputPathFor(input, batch.outputDir);
        if (!outputs.insert(output).second)
            return "two inputs would both be converted into " + output;
    }
    // An output that exists may be another name of an input: each name is
    // looked up once, whatever the number of files.
    std::unordered_map<FileIdentity, const std::string*, FileIdentityHash> inputs;
    for (const std::string& input : batch.inputs) {
        if (const std::optional<FileIdentity> id = identityOf(input))
            inputs.emplace(*id, &input);
    }
    for (const std::string& output : outputs) {
        const std::optional<FileIdentity> id = identityOf(output);
        const auto input = id ? inputs.find(*id) : inputs.end();
        if (input != inputs.end())
            return "the output " + output + " would be the input " + *input->second;
    }
    return {};
}

int runBatch(const Batch& batch, const ConvertOne& convertOne) {
    const std::size_t count = batch.inputs.size();
    std::vector<std::string> outputs;
    std::vector<bool> skipped(count, false);
    std::vector<std::size_t> toConvert;
    for (std::size_t i = 0; i < count; ++i) {
        outputs.push_back(outputPathFor(batch.inputs[i], batch.outputDir));
        skipped[i] = !batch.force && exists(outputs[i]);
        if (!skipped[i])
            toConvert.push_back(i);
    }

    const Sharing sharing = sharingFor(toConvert.size());
    std::vector<FileOutcome> outcomes(count);
    std::atomic<std::size_t> finishedCount{0};
    // Job j converts the input toConvert[j]; this thread only reports.
    ftk::Workers workers(sharing.filesAtOnce, toConvert.size(), [&](std::size_t j) {
        const std::size_t i = toConvert[j];
        outcomes[i] = convertOne(batch.inputs[i], outputs[i], sharing.tuning);
        ++finishedCount;
    });
    std::vector<std::size_t> jobOf(count);
    for (std::size_t j = 0; j < toConvert.size(); ++j) {
        jobOf[toConvert[j]] = j;
        workers.start(j);
    }

    // Each file's line in the order given, as soon as it and those before
    // it are done.
    const bool showProgress = !batch.quiet && ::isatty(STDERR_FILENO);
    const auto start = std::chrono::steady_clock::now();
    bool progressShown = false;
    long converted = 0, failed = 0;
    std::int64_t records = 0, omitted = 0;
    for (std::size_t reported = 0; reported < count; ++reported) {
        while (!skipped[reported] && !workers.waitFor(jobOf[reported], kProgressEvery)) {
            if (showProgress && std::chrono::steady_clock::now() - start >= kProgressAfter) {
                std::fprintf(stderr, "\r%zu of %zu files converted", finishedCount.load(),
                             toConvert.size());
                progressShown = true;
            }
        }
        if (progressShown) {
            std::fputs("\r\033[K", stderr);
            progressShown = false;
        }
        const std::string& input = batch.inputs[reported];
        const FileOutcome& outcome = outcomes[reported];
        if (skipped[reported]) {
            if (!batch.quiet)
                printLine(stderr, input + ": skipped, " + outputs[reported] +
                                      " exists (use --force to replace it)");
        } else if (outcome.converted) {
            ++converted;
            records += outcome.records;
            omitted += outcome.omitted;
            if (!batch.quiet)
                printLine(stderr, input + ": " + plural(outcome.records, "record", "records") +
                                      " written to " + outputs[reported] + ", " +
                                      plural(outcome.omitted, "non-blank line", "non-blank lines") +
                                      " omitted");
        } else {
            ++failed;
            printLine(stderr, failureLine(input, outcome.failure));
        }
    }
    const long skippedCount = static_cast<long>(count - toConvert.size());
    if (!batch.quiet)
        printLine(stderr, plural(static_cast<long>(count), "file", "files") + ": " +
                              std::to_string(converted) + " converted, " + std::to_string(failed) +
                              " failed, " + std::to_string(skippedCount) + " skipped; " +
                              plural(records, "record", "records") + " written, " +
                              plural(omitted, "non-blank line", "non-blank lines") + " omitted");
    return failed > 0 ? 1 : 0;
}

} // namespace ftkcli
