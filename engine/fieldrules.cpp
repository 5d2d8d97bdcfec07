#include "fieldrules.h"

#include "ioerror.h"
#include "realtext.h"

namespace ftk {

bool readComparisonMag(std::string_view text, double& value) {
    switch (readReal(text, value, true)) {
    case ReadStatus::ok: return true;
    case ReadStatus::overflow: throw ConversionError(kFloatingPointOverflow);
    case ReadStatus::notANumber: break;
    }
    return false;
}

} // namespace ftk
