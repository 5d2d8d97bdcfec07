// The records of one open data file written to one open output: the input
// cut into pieces at line ends, converted side by side on a few threads,
// and written in order.
#pragma once

#include "engine/pipelinetuning.h"
#include "engine/recordlayout.h"
#include "engine/runreport.h"

namespace ftk {

// What every record of a run is made of: its texts (each record ending its
// line), the columns it takes and what is added to the magnitude. Columns
// are 2..13 (column 1 is the Julian Date).
struct RunRecords {
    RecordTexts texts;
    int magColumn;
    int errorColumn;
    double comparisonMag;
};

// Skips the input's header and writes a record for each observation, as
// one pass from the start would; returns the records written and the
// observations left out for a missing magnitude. Throws ConversionError for
// bad data (with its line and token) or a refused read or write, once the
// records before it are written (and told to written, when set).
RunCounts convertPieces(int inputFd, int outputFd, const RunRecords& records,
                        const PipelineTuning& tuning, const RecordObserver& written);

// Reads the input as convertPieces does, writing nothing, and goes on after
// a bad token as after a number: each one is told to problem, in the order
// of the file, the first of them the one convertPieces stops at. A record
// holding a problem is neither counted as written nor as left out. Throws
// ConversionError for a refused read.
RunCounts checkPieces(int inputFd, int magColumn, int errorColumn, const PipelineTuning& tuning,
                      const ProblemObserver& problem);

} // namespace ftk
