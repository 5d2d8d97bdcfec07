#include "cli/conversion.h"

#include "cli/lightcurve.h"
#include "cli/output.h"
#include "cli/report.h"
#include "engine/fieldrules.h"
#include "engine/files.h"
#include "engine/konverze_FTK2ZEF.h"
#include "io/filedescriptor.h"
#include "io/fileidentity.h"
#include "io/ioerror.h"
#include "io/readwrite.h"
#include "io/systemfiles.h"

#include <cstring>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ftkcli {

namespace {

std::string systemText(int err) { return " (" + ftk::systemErrorText(err) + ")"; }

Stop locatedError(const Request& r, const ftk::ConversionError& error) {
    if (error.systemError() != 0) {
        const std::string reason = error.what() + systemText(error.systemError());
        switch (error.side()) {
        case ftk::IoSide::input: return inputFailure(quotedName(r.input) + ": " + reason);
        case ftk::IoSide::output: return failure(quotedName(r.output) + ": " + reason);
        case ftk::IoSide::unknown: return failure(reason);
        }
    }
    if (error.line() <= 0)
        return failure(error.what());
    return inputFailure(quotedName(r.input) + ":" + std::to_string(error.line()) + ": " +
                        error.what() + ": \"" + error.token() + "\"");
}

// The offset a regular file's fd is at, or -1 for anything else: a pipe or
// a terminal has none, and a device's (/dev/null) tells nothing.
off_t offsetOf(int fd) {
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return ::lseek(fd, 0, SEEK_CUR);
}

// Where a run's two files stood before it, to tell afterwards what it read
// and wrote.
struct Offsets {
    off_t input;
    off_t output;
};

// A run that read something and wrote no record, with nothing omitted,
// most likely read something other than a Fotrakon data file. Where the
// input or the output is no regular file it cannot be told.
std::string doubtAbout(const Request& r, const Offsets& start, const Offsets& end,
                       std::int64_t omitted) {
    if (omitted != 0 || start.input < 0 || start.output < 0 || end.input <= start.input ||
        end.output != start.output)
        return {};
    return quotedName(r.input) +
           " gave no record: if it holds observations, check that its lines end in CR LF"
           " and that it is a Fotrakon data file (not a picture or a compressed file)";
}

// The request that converts the open input into outputFd.
ftk::ConversionRequest conversionRequestOf(const Request& r, int inputFd, int outputFd,
                                           const ftk::RecordObserver& recordWritten) {
    ftk::ConversionRequest request;
    request.input = ftk::OpenFile{inputFd};
    request.output = ftk::OpenFile{outputFd};
    request.starName = r.star;
    request.observerAbbrev = r.observer;
    request.comparison = r.comparison;
    request.filter = r.filter;
    request.comparisonMag = r.comparisonMag;
    request.magColumn = r.magColumn;
    request.errorColumn = ftk::errorColumnOf(r.magColumn);
    request.tuning = r.tuning;
    request.recordWritten = recordWritten;
    return request;
}

// Where the records go of a file converted only for its picture.
constexpr const char* kNoOutput = "/dev/null";

// The picture is handed out in pieces and written in blocks of this size,
// never held whole.
constexpr std::size_t kPictureBlock = 64 * 1024;

// The picture of curve into picture; throws Stop when it cannot be
// written, saying that the records were (unless only the picture was drawn).
void drawPicture(const Request& r, OutputFile& picture, const LightCurve& curve,
                 std::int64_t omitted) {
    const std::string recordsWritten =
        r.pictureOnly ? std::string()
                      : "; the records were written to " +
                            (r.output == kStandardStream ? std::string("standard output")
                                                         : quotedName(r.output)) +
                            ", the light curve was not";
    try {
        const int fd = picture.open();
        std::string block;
        block.reserve(2 * kPictureBlock);
        curve.writeSvg({r.star, r.filter, r.comparison, r.observer, omitted},
                       [&](std::string_view piece) {
                           block += piece;
                           if (block.size() >= kPictureBlock) {
                               ftk::writeAll(fd, block);
                               block.clear();
                           }
                       });
        ftk::writeAll(fd, block);
        picture.commit();
    } catch (const ftk::ConversionError& error) {
        const std::string reason =
            error.systemError() != 0 ? systemText(error.systemError()) : std::string();
        throw failure(quotedName(r.plot) + ": " + error.what() + reason + recordsWritten);
    } catch (const Stop& stop) {
        throw failure(stop.text + recordsWritten);
    }
}

Stop replacesItsData(const Request& r) {
    return failure(quotedName(r.plot) + ": the light curve would replace its own data");
}

} // namespace

Written convertRequest(const Request& r) {
    OutputFile output(r.pictureOnly ? kNoOutput : r.output, r.force);
    // The picture follows OUTPUT's rules, checked before anything is read,
    // and may be neither the output nor the input under any name.
    std::optional<OutputFile> picture;
    if (!r.plot.empty() && r.input != kStandardStream &&
        ftk::isSameFile(ftk::identityOfPath(r.plot), ftk::identityOfPath(r.input)))
        throw replacesItsData(r);
    if (!r.plot.empty())
        picture.emplace(r.plot, r.force);
    if (picture && picture->isTheSameAs(output))
        throw replacesItsData(r);
    std::string message;
    if (!ftk::NamesFit(r.star, r.observer, message))
        throw failure(message);

    const bool standardInput = r.input == kStandardStream;
    int openError = 0;
    const ftk::FileDescriptor inputFile(standardInput ? -1
                                                      : ftk::openInputFile(r.input, openError));
    const int inputFd = standardInput ? STDIN_FILENO : inputFile.get();
    if (inputFd < 0)
        throw inputFailure(quotedName(r.input) + ": " + ftk::kCannotOpenInput +
                           systemText(openError));
    // Replaced or appended to, the input would be lost: every spelling of it
    // (a link, a hard link, standard input or output) is refused.
    if (output.writesInto(ftk::identityOf(inputFd)))
        throw failure(quotedName(r.output) + ": " + ftk::kCannotCreateOutput +
                      " (it is the input file)");
    if (picture && picture->writesInto(ftk::identityOf(inputFd)))
        throw replacesItsData(r);

    Written written;
    LightCurve curve;
    ftk::RecordObserver recordWritten;
    if (!r.plot.empty())
        recordWritten = [&](const ftk::RecordValues& values) { curve.add(values); };
    try {
        const int outputFd = output.open();
        const Offsets start{offsetOf(inputFd), offsetOf(outputFd)};
        const ftk::RunResult result =
            ftk::Convert(conversionRequestOf(r, inputFd, outputFd, recordWritten));
        if (!result.done)
            throw failure(result.message);
        const Offsets end{offsetOf(inputFd), offsetOf(outputFd)};
        output.commit();
        written.records = result.counts.records;
        written.omitted = result.counts.omitted;
        written.warning = doubtAbout(r, start, end, written.omitted);
    } catch (const ftk::ConversionError& error) {
        throw locatedError(r, error);
    }
    if (picture)
        drawPicture(r, *picture, curve, written.omitted);
    return written;
}

int convertSingle(const Request& r) {
    const Written written = convertRequest(r);
    if (!written.warning.empty())
        printWarning(written.warning);
    if (!r.quiet)
        printLine(stderr, ftk::conversionSummary(written.omitted, " "));
    return kExitSuccess;
}

} // namespace ftkcli
