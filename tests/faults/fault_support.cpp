#include "fault_support.h"

#include "ioerror.h"
#include "konverze_FTK2ZEF.h"
#include "testfiles.h"

#include <cstdio>
#include <stdexcept>

namespace faults {

std::string dataFile(int records) {
    std::string text = "Star: CH Cyg\r\nJD        mag     err\r\n";
    char line[128];
    for (int i = 0; i < records; ++i) {
        const int length = std::snprintf(
            line, sizeof line, "2452000.%05d %6.3f %5.3f 11.000 0.010 10.500 0.020 0 0 0 0 0 0\r\n",
            i % 100000, 8.0 + (i % 7000) / 1000.0, 0.001 + (i % 50) / 1000.0);
        text.append(line, static_cast<std::size_t>(length));
    }
    return text;
}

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
    const int left = ftktest::openDescriptorCount() - before;
    if (left != 0)
        outcome += " with " + std::to_string(left) + " descriptors left open";
    return outcome;
}

} // namespace faults
