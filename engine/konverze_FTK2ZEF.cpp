#include "engine/konverze_FTK2ZEF.h"

#include "engine/files.h"
#include "engine/piecepipeline.h"
#include "io/filedescriptor.h"

#include <cstddef>
#include <limits>

namespace ftk {

namespace {

// Every record ends its line in the output file.
constexpr const char* kLineEnd = "\r\n";

// A file of a run as the descriptor it is read or written through: the
// one its caller holds, or the one opened here from its path (closed on
// every way out); -1 with the system's error when that opening failed.
// open(path, error) returns the descriptor, or -1 with the error.
class RunDescriptor {
public:
    template <typename Open>
    RunDescriptor(const RunFile& file, Open open)
        : opened_(isHeld(file) ? -1 : open(std::get<std::string>(file), error_)),
          fd_(isHeld(file) ? std::get<OpenFile>(file).fd : opened_.get()) {}

    int get() const { return fd_; }
    int error() const { return error_; }
    // Closes the file opened here; throws ConversionError when the system
    // reports a failure (a delayed write error).
    void close() { opened_.close(); }

private:
    static bool isHeld(const RunFile& file) { return std::holds_alternative<OpenFile>(file); }

    // Declared first: the opening sets it.
    int error_ = 0;
    FileDescriptor opened_;
    int fd_;
};

RunResult refusal(const char* message, int systemError = 0) {
    RunResult result;
    result.message = message;
    result.systemError = systemError;
    return result;
}

RunResult done(const RunCounts& counts) {
    RunResult result;
    result.done = true;
    result.message = kAllDone;
    result.counts = counts;
    return result;
}

RunRecords runRecords(const ConversionRequest& request) {
    return {makeRecordTexts(request.starName, request.observerAbbrev, request.comparison,
                            request.filter, kLineEnd),
            request.magColumn, request.errorColumn, request.comparisonMag};
}

// The count as the int of the stated interface: one beyond its range as
// its largest value rather than a wrapped, negative one.
int clampedToInt(std::int64_t count) {
    return count > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                   : static_cast<int>(count);
}

// The refusal of a name too long, or none when both fit.
const char* namesRefusal(const std::string& starName, const std::string& observerAbbrev) {
    if (starName.size() > kMaxNameBytes)
        return kStarNameTooLong;
    if (observerAbbrev.size() > kMaxNameBytes)
        return kObserverTooLong;
    return nullptr;
}

} // namespace

bool NamesFit(const std::string& starName, const std::string& observerAbbrev,
              std::string& message) {
    const char* const refused = namesRefusal(starName, observerAbbrev);
    message = refused ? refused : kAllDone;
    return !refused;
}

RunResult Convert(const ConversionRequest& request) {
    if (const char* refused = namesRefusal(request.starName, request.observerAbbrev))
        return refusal(refused);
    const RunDescriptor input(request.input, openInputFile);
    if (input.get() < 0)
        return refusal(kCannotOpenInput, input.error());
    RunDescriptor output(request.output, [&](const std::string& path, int& error) {
        return createOutputFile(path, input.get(), error);
    });
    if (output.get() < 0)
        return refusal(kCannotCreateOutput, output.error());
    // Appending to the file being read would never reach its end.
    if (isSameFile(identityOf(input.get()), identityOf(output.get())))
        return refusal(kCannotCreateOutput);
    const RunCounts counts = convertPieces(input.get(), output.get(), runRecords(request),
                                           request.tuning, request.recordWritten);
    output.close();
    return done(counts);
}

RunResult Check(const ConversionRequest& request, const ProblemObserver& problem) {
    const RunDescriptor input(request.input, openInputFile);
    if (input.get() < 0)
        return refusal(kCannotOpenInput, input.error());
    return done(
        checkPieces(input.get(), request.magColumn, request.errorColumn, request.tuning, problem));
}

bool ConvertFile(const std::string& inputPath, const std::string& outputPath,
                 const std::string& starName, const std::string& observerAbbrev,
                 const std::string& comparison, const std::string& filter, double comparisonMag,
                 int magColumn, int errorColumn, std::string& message, int& omitted) {
    ConversionRequest request;
    request.input = inputPath;
    request.output = outputPath;
    request.starName = starName;
    request.observerAbbrev = observerAbbrev;
    request.comparison = comparison;
    request.filter = filter;
    request.comparisonMag = comparisonMag;
    request.magColumn = magColumn;
    request.errorColumn = errorColumn;
    const RunResult result = Convert(request);
    message = result.message;
    if (result.done)
        omitted = clampedToInt(result.counts.omitted);
    return result.done;
}

} // namespace ftk
