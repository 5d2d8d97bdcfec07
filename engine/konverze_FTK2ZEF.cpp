#include "konverze_FTK2ZEF.h"

#include "filedescriptor.h"
#include "files.h"

#include <cstddef>
#include <limits>

namespace ftk {

namespace {

constexpr std::size_t kMaxNameBytes = 10;

constexpr double kMissingMagFrom = 99.998;
constexpr double kMissingMagBelow = 100.0;

// Every record ends its line in the output file.
constexpr const char* kLineEnd = "\r\n";

bool namesFit(const std::string& starName, const std::string& observerAbbrev,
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

// The input, opened once both names fit; closed, with the refusal in
// message, when a name is too long or the input cannot be opened.
FileDescriptor openedInput(const std::string& inputPath, const std::string& starName,
                           const std::string& observerAbbrev, std::string& message) {
    if (!namesFit(starName, observerAbbrev, message))
        return FileDescriptor();
    const int fd = openInputFile(inputPath);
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

// The count as the int of the stated interface: one beyond its range as
// its largest value rather than a wrapped, negative one.
int intCount(std::int64_t count) {
    return count > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                   : static_cast<int>(count);
}

} // namespace

bool NamesFit(const std::string& starName, const std::string& observerAbbrev,
              std::string& message) {
    return namesFit(starName, observerAbbrev, message);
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
    std::int64_t count = omitted;
    const bool converted =
        ConvertFile(inputPath, outputPath, starName, observerAbbrev, comparison, filter,
                    comparisonMag, magColumn, errorColumn, message, count, tuning);
    omitted = intCount(count);
    return converted;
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
    // omitted is reset only once both files are open: a refusal leaves the
    // caller's count as it was.
    omitted = 0;
    omitted = convertPieces(input.get(), output.get(),
                            runRecords(starName, observerAbbrev, comparison, filter, comparisonMag,
                                       magColumn, errorColumn),
                            tuning, observer);
    output.close();
    return true;
}

bool ConvertFileToDescriptor(const std::string& inputPath, int outputFd,
                             const std::string& starName, const std::string& observerAbbrev,
                             const std::string& comparison, const std::string& filter,
                             double comparisonMag, int magColumn, int errorColumn,
                             std::string& message, int& omitted, const PipelineTuning& tuning) {
    std::int64_t count = omitted;
    const bool converted =
        ConvertFileToDescriptor(inputPath, outputFd, starName, observerAbbrev, comparison, filter,
                                comparisonMag, magColumn, errorColumn, message, count, tuning);
    omitted = intCount(count);
    return converted;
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
    return ConvertDescriptors(input.get(), outputFd, starName, observerAbbrev, comparison, filter,
                              comparisonMag, magColumn, errorColumn, message, omitted, tuning,
                              observer);
}

bool ConvertDescriptors(int inputFd, int outputFd, const std::string& starName,
                        const std::string& observerAbbrev, const std::string& comparison,
                        const std::string& filter, double comparisonMag, int magColumn,
                        int errorColumn, std::string& message, std::int64_t& omitted,
                        const PipelineTuning& tuning, RunObserver* observer) {
    if (!namesFit(starName, observerAbbrev, message))
        return false;
    // Appending to the file being read would never reach its end.
    if (isSameFile(inputFd, outputFd)) {
        message = kCannotCreateOutput;
        return false;
    }
    omitted = 0;
    omitted = convertPieces(inputFd, outputFd,
                            runRecords(starName, observerAbbrev, comparison, filter, comparisonMag,
                                       magColumn, errorColumn),
                            tuning, observer);
    return true;
}

bool CheckFile(const std::string& inputPath, int magColumn, int errorColumn,
               const ProblemObserver& problem, CheckCounts& counts, std::string& message,
               const PipelineTuning& tuning) {
    message = kAllDone;
    const FileDescriptor input(openInputFile(inputPath));
    if (!input.isOpen()) {
        message = kCannotOpenInput;
        return false;
    }
    counts = checkPieces(input.get(), magColumn, errorColumn, tuning, problem);
    return true;
}

} // namespace ftk
