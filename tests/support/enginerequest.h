// The engine's request for a run the plain reader is held to.
#pragma once

#include "engine/konverze_FTK2ZEF.h"
#include "tests/support/plainreader.h"

#include <string>

namespace ftktest {

// Gives the engine the same names and run that plainConversion takes, so that both outputs can be
// compared; only the tuning has no counterpart there. Columns pass unchanged, and PlainReader
// counts them from 1: magColumn 5 is its numbers[4].
inline ftk::ConversionRequest engineRequest(const std::string& input, const std::string& output,
                                            const RecordNames& names, const Run& run,
                                            const ftk::PipelineTuning& tuning) {
    ftk::ConversionRequest request;
    request.input = input;
    request.output = output;
    request.starName = names.star;
    request.observerAbbrev = names.observer;
    request.comparison = names.comparison;
    request.filter = names.filter;
    request.comparisonMag = run.comparisonMag;
    request.magColumn = run.magColumn;
    request.errorColumn = run.errorColumn;
    request.tuning = tuning;
    return request;
}

} // namespace ftktest
