// Real text and integer text as typed into a field or found in a data file,
// and the number text of what they read.
#include "engine/numbertext.h"
#include "engine/realtext.h"
#include "fuzz/scratch.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr double kUntouched = -12345.678;
// The reader scales once in extended precision; a correctly rounded reading
// of the same text is never further away than this, relative.
constexpr double kRelativeAgreement = 1e-12;

ftk::ReadStatus readStatus(const std::string& text, double& value, bool skipSpaces) {
    value = kUntouched;
    const ftk::ReadStatus status = ftk::readReal(text, value, skipSpaces);
    if (status != ftk::ReadStatus::ok)
        fuzz::require(value == kUntouched, "value written without a number");
    else
        fuzz::require(std::isfinite(value), "a number read as infinite or NaN");
    return status;
}

// Compares with the C library where it reads the very same text.
void checkAgainstStrtod(const std::string& text, double value) {
    char* end = nullptr;
    errno = 0;
    const double reference = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE)
        return;
    if (std::fabs(reference) < DBL_MIN * 0x1p60 || std::fabs(reference) > DBL_MAX / 2)
        return; // near the ends of the range the two may round differently
    fuzz::require(std::fabs(value - reference) <= kRelativeAgreement * std::fabs(reference),
                  "real text disagrees with strtod");
}

void requireSame(ftk::ReadStatus status, double value, ftk::ReadStatus expectedStatus,
                 double expected, const char* what) {
    fuzz::require(status == expectedStatus, what);
    if (status == ftk::ReadStatus::ok)
        fuzz::require(std::memcmp(&value, &expected, sizeof value) == 0, what);
}

void checkReal(const std::string& text) {
    double plain;
    const ftk::ReadStatus status = readStatus(text, plain, false);
    if (status == ftk::ReadStatus::ok)
        checkAgainstStrtod(text, plain);

    // Skipping leading spaces changes nothing for text without them, and
    // more spaces in front change nothing once they are skipped.
    double skipped;
    const ftk::ReadStatus skippedStatus = readStatus(text, skipped, true);
    if (text.empty() || text[0] != ' ')
        requireSame(skippedStatus, skipped, status, plain, "skipping absent spaces");
    double spaced;
    const ftk::ReadStatus spacedStatus = readStatus("  " + text, spaced, true);
    requireSame(spacedStatus, spaced, skippedStatus, skipped, "leading spaces");

    // A minus sign in front of an unsigned number mirrors it exactly.
    if (!text.empty() && text[0] != '+' && text[0] != '-' && text[0] != ' ') {
        double negated;
        fuzz::require(readStatus("-" + text, negated, false) == status,
                      "minus sign changed the status");
        if (status == ftk::ReadStatus::ok)
            fuzz::require(std::signbit(negated) && -negated == plain, "minus sign is not a mirror");
    }
}

// The number text's shortcut writes what the expansion writes, for the
// decimals of the records and one beside them.
void checkNumberText(double v) {
    for (int decimals : {3, 4, 5}) {
        char out[ftk::numberTextRoom(5)];
        const std::string text(out, ftk::writeNumberText(out, v, decimals));
        fuzz::require(text == ftk::numberTextExtended(v, decimals),
                      "number text differs from the expansion");
    }
}

void checkInteger(const std::string& text) {
    int value = 0;
    if (!ftk::readInteger(text, value))
        return;
    char* end = nullptr;
    errno = 0;
    const long long reference = std::strtoll(text.c_str(), &end, 10);
    fuzz::require(end == text.c_str() + text.size() && errno == 0,
                  "integer read where strtoll stops");
    fuzz::require(reference == value, "integer disagrees with strtoll");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkReal(text);
    checkInteger(text);
    double value;
    if (ftk::readReal(text, value) == ftk::ReadStatus::ok)
        checkNumberText(value);
    // The first bytes as a double: every magnitude, the signs of zero, NaN.
    if (size >= sizeof value) {
        std::memcpy(&value, data, sizeof value);
        checkNumberText(value);
    }
    return 0;
}
