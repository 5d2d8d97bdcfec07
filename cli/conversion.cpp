#include "cli/conversion.h"

#include "cli/output.h"
#include "cli/plot/lightcurve.h"
#include "cli/report.h"
#include "engine/fieldrules.h"
#include "engine/files.h"
#include "engine/konverze_FTK2ZEF.h"
#include "engine/runreport.h"
#include "io/filedescriptor.h"
#include "io/fileidentity.h"
#include "io/ioerror.h"
#include "io/readwrite.h"
#include "io/systemfiles.h"

#include <new>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ftkcli {

namespace {

Stop locatedError(const Request& r, const ftk::ConversionError& error) {
    if (error.systemError() != 0) {
        switch (error.side()) {
        case ftk::IoSide::input: return inputFailure(ioFailure(r.input, error.systemError()));
        case ftk::IoSide::output: return failure(ioFailure(r.output, error.systemError()));
        case ftk::IoSide::unknown:
            return failure(error.what() + (" (" + ftk::systemErrorText(error.systemError()) + ")"));
        }
    }
    if (error.line() <= 0)
        return failure(error.what());
    return inputFailure(quotedName(r.input) + ":" + std::to_string(error.line()) + ": " +
                        error.what() + ": \"" + error.token() + "\"");
}

// OUTPUT as a message names it.
std::string shownOutput(const std::string& output) {
    return output == kStandardStream ? "standard output" : quotedName(output);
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

// The picture of curve into picture, put in place; throws Stop when it
// cannot be written. OUTPUT is put in place after it, so that nothing
// that can fail comes after the records: a failed picture leaves a
// replaced OUTPUT as it was, and says so; one written as it is (standard
// output, a device) has the records already, and the message says that.
void drawPicture(const Request& r, OutputFile& picture, const ftkplot::LightCurve& curve,
                 std::int64_t omitted, bool recordsOut) {
    std::string records;
    if (!r.pictureOnly)
        records = recordsOut ? "; the records were written to " + shownOutput(r.output) +
                                   ", the light curve was not"
                             : "; " + quotedName(r.output) + " was left as it was";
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
        const std::string reason = error.systemError() != 0
                                       ? ioFailure(r.plot, error.systemError())
                                       : quotedName(r.plot) + ": " + error.what();
        throw failure(reason + records);
    } catch (const Stop& stop) {
        throw failure(stop.text + records);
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

    const bool standardInput = r.input == kStandardStream;
    int openError = 0;
    const ftk::FileDescriptor inputFile(standardInput ? -1
                                                      : ftk::openInputFile(r.input, openError));
    const int inputFd = standardInput ? STDIN_FILENO : inputFile.get();
    if (inputFd < 0)
        throw inputFailure(systemFailure(r.input, ftk::kCannotOpenInput, openError));
    // Replaced or appended to, the input would be lost: every spelling of it
    // (a link, a hard link, standard input or output) is refused.
    if (output.writesInto(ftk::identityOf(inputFd)))
        throw failure(quotedName(r.output) + ": " + ftk::kCannotCreateOutput +
                      " (it is the input file)");
    if (picture && picture->writesInto(ftk::identityOf(inputFd)))
        throw replacesItsData(r);

    Written written;
    ftkplot::LightCurve curve;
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
        written.records = result.counts.records;
        written.omitted = result.counts.omitted;
        written.warning = doubtAbout(r, start, end, written.omitted);
        if (picture)
            drawPicture(r, *picture, curve, written.omitted, output.isWrittenAsItGoes());
        output.commit();
    } catch (const ftk::ConversionError& error) {
        throw locatedError(r, error);
    }
    return written;
}

std::string writtenLine(const std::string& input, const std::string& output,
                        const Written& written) {
    return quotedName(input) + ": " + ftk::countText(written.records, "record", "records") +
           " written to " + shownOutput(output) + ", " + omittedLines(written.omitted);
}

int convertSingle(const Request& r) {
    const Written written = convertRequest(r);
    // OUTPUT is in place: from here on nothing fails the run. A message that
    // cannot be written (standard error closed, full, a pipe whose reader
    // has gone, or no memory left to build it) is lost, and the exit status
    // still tells what the run did.
    try {
        if (!written.warning.empty())
            printWarning(written.warning);
        if (!r.quiet)
            printMessage(writtenLine(r.input, r.output, written));
    } catch (const std::bad_alloc&) {
    }
    return kExitSuccess;
}

} // namespace ftkcli
