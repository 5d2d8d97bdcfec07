// Arbitrary bytes as an input data file, through the whole conversion, which
// must give what the plain token-by-token reader of the tests gives: the same
// records, the same count left out, the same error at the same line. The
// check of the same file must list every bad token the plain reader finds
// going on past them, at the same lines and columns; its first is the
// conversion's error.
#include "engine/fieldrules.h"
#include "fuzz/scratch.h"
#include "io/ioerror.h"
#include "tests/support/enginerequest.h"
#include "tests/support/plainreader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr const char* kStar = "FUZZ";
constexpr const char* kStarField = "FUZZ      ";
constexpr const char* kObserver = "ABC";
constexpr const char* kComparison = "comp";
constexpr const char* kFilter = "V";
constexpr const char* kRecordEnd = " comp CCD+V\r\n";
constexpr int kMagColumns = ftk::kLastMagColumn - ftk::kFirstMagColumn + 1;

// Fuzz inputs are a few kilobytes: tiny pieces, so that every input crosses
// many cuts, converted on the caller's thread, as starting threads under the
// sanitizers costs many times more than converting an input (the tests run
// the threads, and a thread sanitizer build of them); a budget of a few
// records, so that pieces pause and go on.
const ftk::PipelineTuning kTuning{256, 0, 512};

bool endsWith(const std::string& text, std::size_t end, const std::string& tail) {
    return end >= tail.size() && text.compare(end - tail.size(), tail.size(), tail) == 0;
}

// Every line a whole record: the star field first, the comparison and filter
// last, CR LF after it and no stray CR or LF anywhere.
void checkRecords(const std::string& output) {
    std::size_t start = 0;
    while (start < output.size()) {
        const std::size_t lf = output.find('\n', start);
        fuzz::require(lf != std::string::npos, "output ends inside a line");
        fuzz::require(output.compare(start, 10, kStarField) == 0,
                      "record does not start with the star");
        fuzz::require(endsWith(output, lf + 1, kRecordEnd),
                      "record does not end in comparison, filter, CR LF");
        fuzz::require(output.find('\r', start) == lf - 1, "CR inside a record");
        start = lf + 1;
    }
}

bool isDataError(const std::string& text) {
    return text == ftk::kInvalidNumericInput || text == ftk::kFloatingPointOverflow;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = fuzz::scratchDir() + "/in.dat";
    const std::string output = fuzz::scratchDir() + "/out.zef";
    const int freeDescriptor = fuzz::lowestFreeDescriptor();
    fuzz::writeFile(input, data, size);

    // The input's length picks the column and whether a comparison magnitude
    // is added, so the corpus reaches every column without a header of options.
    const int magColumn = ftk::kFirstMagColumn + static_cast<int>(size % kMagColumns);
    const double comparisonMag = size / kMagColumns % 2 ? 7.25 : 0.0;
    const ftktest::RecordNames names{kStar, kObserver, kComparison, kFilter};
    const ftktest::Run run{magColumn, ftk::errorColumnOf(magColumn), comparisonMag};
    const ftktest::Outcome expected =
        ftktest::plainConversion({reinterpret_cast<const char*>(data), size}, names, run);
    std::int64_t omitted = -1;
    try {
        const ftk::RunResult result =
            ftk::Convert(ftktest::engineRequest(input, output, names, run, kTuning));
        fuzz::require(result.done, "a readable input was refused");
        fuzz::require(result.message == ftk::kAllDone, "success without its message");
        fuzz::require(!expected.failed, "success where the plain reader fails");
        omitted = result.counts.omitted;
        fuzz::require(omitted == expected.omitted, "another count of records left out");
    } catch (const ftk::ConversionError& e) {
        fuzz::require(isDataError(e.what()), "unexpected error text");
        fuzz::require(expected.failed && expected.what == e.what() && expected.line == e.line() &&
                          expected.token == e.token(),
                      "another error, line or token than the plain reader's");
    }
    const std::string written = fuzz::readFile(output);
    checkRecords(written);
    fuzz::require(written == expected.output, "other records than the plain reader's");

    const ftktest::Outcome expectedCheck =
        ftktest::plainCheck({reinterpret_cast<const char*>(data), size}, run);
    std::vector<ftktest::Problem> problems;
    const ftk::RunResult checked = ftk::Check(
        ftktest::engineRequest(input, {}, {}, run, kTuning), [&](const ftk::DataProblem& p) {
            problems.push_back({p.what, p.line, p.column, p.token});
        });
    fuzz::require(checked.done, "a readable input was refused by the check");
    const ftk::RunCounts& counts = checked.counts;
    fuzz::require(problems == expectedCheck.problems, "other problems than the plain reader's");
    fuzz::require(counts.problems == static_cast<long>(problems.size()), "problems miscounted");
    fuzz::require(counts.records == expectedCheck.records &&
                      counts.omitted == expectedCheck.omitted,
                  "other counts than the plain reader's");
    fuzz::require(problems.empty() != expected.failed, "a check and a conversion disagree");
    if (expected.failed) {
        fuzz::require(problems[0].what == expected.what && problems[0].line == expected.line &&
                          problems[0].token == expected.token,
                      "the check's first problem is not the conversion's error");
    } else {
        fuzz::require(counts.omitted == omitted, "a check and a conversion count differently");
    }
    fuzz::require(fuzz::lowestFreeDescriptor() == freeDescriptor, "a file was left open");
    return 0;
}
