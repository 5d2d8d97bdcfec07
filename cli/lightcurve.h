// A light curve as a plain SVG picture: the magnitudes of the records a
// conversion wrote against their Julian Dates, brighter at the top, with
// error bars from the standard deviations.
#pragma once

#include "engine/runreport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ftkcli {

// What the picture says about the records: the texts of its title (8-bit,
// as given) and the count of observations left out.
struct LightCurveLabels {
    std::string star;
    std::string filter;
    std::string comparison;
    std::string observer;
    std::int64_t omitted = 0;
};

// The SVG document for records (any number, none too).
std::string lightCurveSvg(const std::vector<ftk::RecordValues>& records,
                          const LightCurveLabels& labels);

} // namespace ftkcli
