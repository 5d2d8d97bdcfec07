/*
 * Runs one conversion and turns its ending, whether success, refusal or exception, into a single
 * text that tests can compare. The descriptor count is taken before and after the run, and any
 * difference is appended to that text.
 */
#include "tests/faults/fault_support.h"

#include "engine/konverze_FTK2ZEF.h"
#include "io/ioerror.h"
#include "tests/support/testfiles.h"

#include <stdexcept>

namespace faults {

namespace {

std::string outcomeOf(const std::string& input, const std::string& output) {
    std::string message;
    int omitted = 0;
    try {
        if (ftk::ConvertFile(input, output, "CH Cyg", "--", "A", "V", 0.0, 2, 3, message,
                             omitted)) {
            return "converted";
        }
        return "refused: " + message;
    } catch (const ftk::ConversionError& e) {
        return std::string("error: ") + e.what();
    } catch (const std::exception& e) {
        return std::string("unexpected exception: ") + e.what();
    }
}

} // namespace

std::string convert(const std::string& input, const std::string& output) {
    const int before = ftktest::openDescriptorCount();
    std::string outcome = outcomeOf(input, output);
    // Counted once outcomeOf has returned and its locals are gone; 5 before and 6 now gives 1 left
    // open.
    const int left = ftktest::openDescriptorCount() - before;
    if (left != 0)
        outcome += " with " + std::to_string(left) + " descriptors left open";
    return outcome;
}

} // namespace faults
