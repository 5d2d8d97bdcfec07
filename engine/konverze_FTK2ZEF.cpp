#include "engine/konverze_FTK2ZEF.h"

#include "engine/files.h"
#include "io/filedescriptor.h"

#include <cstddef>
#include <limits>

namespace ftk {

namespace {

constexpr std::size_t kMaxNameBytes = 10;

constexpr double kMissingMagFrom = 99.998;
constexpr double kMissingMagBelow = 100.0;

// Every record ends its line in the output file.
constexpr const char* kLineEnd = "\r\n";

// The input, opened once both names fit; closed, with the refusal in
// message, when a name is too long or the input cannot be opened.
FileDescriptor openedInput(const std::string& inputPath, const std::string& starName,
                           const std::string& observerAbbrev, std::string& message) {
    if (!NamesFit(starName, observerAbbrev, message))
        return FileDescriptor();
    int error;
    const int fd = openInputFile(inputPath, error);
    if (fd < 0)
        message = kCannotOpenInput;
    return FileDescriptor(fd);
}

RunRecords runRecords(const std::string& starName, const std::string& observerAbbrev,
                      const std::string& comparison, const std::string& filter,
                      double comparisonMag, int magColumn, int errorColumn) {
    return {makeRecordTexts(starName, observerAbbrev, comparison, filter, kLineEnd), magColumn,
            errorColumn, comparisonMag};
}

// convert(count) with a 64-bit count, handed on as the int of the stated
// interface: one beyond its range as its largest value rather than a
// wrapped, negative one. A refusal leaves omitted as it was.
template <typename Convert> bool withIntCount(int& omitted, Convert convert) {
    std::int64_t count = omitted;
    const bool converted = convert(count);
    omitted = count > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                      : static_cast<int>(count);
    return converted;
}

// The run between the open input and an output that is not it.
bool convertInto(int inputFd, int outputFd, const std::string& starName,
                 const std::string& observerAbbrev, const std::string& comparison,
                 const std::string& filter, double comparisonMag, int magColumn, int errorColumn,
                 std::string& message, std::int64_t& omitted, const PipelineTuning& tuning,
                 RunObserver* observer) {
    // Appending to the file being read would never reach its end.
    if (isSameFile(identityOf(inputFd), identityOf(outputFd))) {
        message = kCannotCreateOutput;
        return false;
    }
    // omitted is reset only once both files are open: a refusal leaves the
    // caller's count as it was.
    omitted = 0;
    omitted = convertPieces(inputFd, outputFd,
                            runRecords(starName, observerAbbrev, comparison, filter, comparisonMag,
                                       magColumn, errorColumn),
                            tuning, observer);
    return true;
}

} // namespace

bool NamesFit(const std::string& starName, const std::string& observerAbbrev,
              std::string& message) {
    message = kAllDone;
    if (starName.size() > kMaxNameBytes) {
        message = kStarNameTooLong;
        return false;
    }
    if (observerAbbrev.size() > kMaxNameBytes) {
        message = kObserverTooLong;
        return false;
    }
    return true;
}

bool IsMissingMag(double magnitude) {
    return magnitude >= kMissingMagFrom && magnitude < kMissingMagBelow;
}

bool IsBlankTail(double jd, double column2, double column3, bool inputAtEnd) {
    return jd == 0 && column2 == 0 && column3 == 0 && inputAtEnd;
}

bool ConvertFile(const std::string& inputPath, const std::string& outputPath,
                 const std::string& starName, const std::string& observerAbbrev,
                 const std::string& comparison, const std::string& filter, double comparisonMag,
                 int magColumn, int errorColumn, std::string& message, int& omitted) {
    return ConvertFile(inputPath, outputPath, starName, observerAbbrev, comparison, filter,
                       comparisonMag, magColumn, errorColumn, message, omitted, PipelineTuning());
}

bool ConvertFile(const std::string& inputPath, const std::string& outputPath,
                 const std::string& starName, const std::string& observerAbbrev,
                 const std::string& comparison, const std::string& filter, double comparisonMag,
                 int magColumn, int errorColumn, std::string& message, int& omitted,
                 const PipelineTuning& tuning) {
    return withIntCount(omitted, [&](std::int64_t& count) {
        return ConvertFile(inputPath, outputPath, starName, observerAbbrev, comparison, filter,
                           comparisonMag, magColumn, errorColumn, message, count, tuning);
    });
}

bool ConvertFile(const std::string& inputPath, const std::string& outputPath,
                 const std::string& starName, const std::string& observerAbbrev,
                 const std::string& comparison, const std::string& filter, double comparisonMag,
                 int magColumn, int errorColumn, std::string& message, std::int64_t& omitted,
                 const PipelineTuning& tuning, RunObserver* observer) {
    const FileDescriptor input = openedInput(inputPath, starName, observerAbbrev, message);
    if (!input.isOpen())
        return false;
    FileDescriptor output(createOutputFile(outputPath, input.get()));
    if (!output.isOpen()) {
        message = kCannotCreateOutput;
        return false;
    }
    convertInto(input.get(), output.get(), starName, observerAbbrev, comparison, filter,
                comparisonMag, magColumn, errorColumn, message, omitted, tuning, observer);
    output.close();
    return true;
}

bool ConvertFileToDescriptor(const std::string& inputPath, int outputFd,
                             const std::string& starName, const std::string& observerAbbrev,
                             const std::string& comparison, const std::string& filter,
                             double comparisonMag, int magColumn, int errorColumn,
                             std::string& message, int& omitted, const PipelineTuning& tuning) {
    return withIntCount(omitted, [&](std::int64_t& count) {
        return ConvertFileToDescriptor(inputPath, outputFd, starName, observerAbbrev, comparison,
                                       filter, comparisonMag, magColumn, errorColumn, message,
                                       count, tuning);
    });
}

bool ConvertFileToDescriptor(const std::string& inputPath, int outputFd,
                             const std::string& starName, const std::string& observerAbbrev,
                             const std::string& comparison, const std::string& filter,
                             double comparisonMag, int magColumn, int errorColumn,
                             std::string& message, std::int64_t& omitted,
                             const PipelineTuning& tuning, RunObserver* observer) {
    const FileDescriptor input = openedInput(inputPath, starName, observerAbbrev, message);
    if (!input.isOpen())
        return false;
    return convertInto(input.get(), outputFd, starName, observerAbbrev, comparison, filter,
                       comparisonMag, magColumn, errorColumn, message, omitted, tuning, observer);
}

bool ConvertDescriptors(int inputFd, int outputFd, const std::string& starName,
                        const std::string& observerAbbrev, const std::string& comparison,
                        const std::string& filter, double comparisonMag, int magColumn,
                        int errorColumn, std::string& message, std::int64_t& omitted,
                        const PipelineTuning& tuning, RunObserver* observer) {
    return NamesFit(starName, observerAbbrev, message) &&
           convertInto(inputFd, outputFd, starName, observerAbbrev, comparison, filter,
                       comparisonMag, magColumn, errorColumn, message, omitted, tuning, observer);
}

bool CheckFile(const std::string& inputPath, int magColumn, int errorColumn,
               const ProblemObserver& problem, CheckCounts& counts, std::string& message,
               const PipelineTuning& tuning) {
    message = kAllDone;
    int error;
    const FileDescriptor input(openInputFile(inputPath, error));
    if (!input.isOpen()) {
        message = kCannotOpenInput;
        return false;
    }
    counts = checkPieces(input.get(), magColumn, errorColumn, tuning, problem);
    return true;
}

} // namespace ftk
