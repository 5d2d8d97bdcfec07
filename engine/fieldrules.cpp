/*
 * Scans text for forbidden bytes, and maps the status of a number's parse to true, false or an
 * exception.
 */
#include "engine/fieldrules.h"

#include "engine/realtext.h"
#include "io/ioerror.h"

namespace ftk {

bool isRecordText(std::string_view text) {
    // Without the explicit 3 the view would stop before the NUL and leave it out.
    constexpr std::string_view kLineBreaking("\r\n\0", 3);
    return text.find_first_of(kLineBreaking) == std::string_view::npos;
}

bool readComparisonMag(std::string_view text, double& value) {
    switch (readReal(text, value, true)) {
    case ReadStatus::ok: return true;
    case ReadStatus::overflow: throw ConversionError(kFloatingPointOverflow);
    case ReadStatus::notANumber: break;
    }
    return false;
}

} // namespace ftk
