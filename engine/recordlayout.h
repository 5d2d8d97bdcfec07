// The layout of an output record: its padded fields, the number texts and
// the calendar date with its decimal day.
#pragma once

#include "prevJDUT.h"

#include <cstddef>
#include <string>

namespace ftk {

// text unchanged when longer than width, else padded with spaces to width.
std::string PadTo(const std::string& text, std::size_t width);

// One output record, without its line end.
std::string FormatRecord(const std::string& starName, const std::string& observerAbbrev,
                         const std::string& comparison, double jd, double magnitude, double stdDev,
                         const std::string& filter);

// The texts of a record that stay the same for a whole run, laid out once,
// and the calendar date of the last day written (one night's observations
// share it, and the calendar steps cost several divisions).
struct RecordFrame {
    std::string star;     // padded to 10
    std::string observer; // padded to 10
    std::string tail;     // " ", the comparison, " CCD+", the filter
    double dayNumber;     // of date; NaN before the first record
    CalendarDate date;
    // The date's year and month with their separators ("2002-03-"), with
    // room to copy it as one fixed-size piece.
    char yearMonth[32];
    unsigned char yearMonthSize;
};

// The frame of a run's records; every record ends in lineEnd.
RecordFrame makeRecordFrame(const std::string& starName, const std::string& observerAbbrev,
                            const std::string& comparison, const std::string& filter,
                            const std::string& lineEnd = {});

// The most bytes one record of frame can take.
std::size_t recordRoom(const RecordFrame& frame);

// The record written at out, which has recordRoom(frame) bytes; returns its
// end. frame keeps the calendar date of the day written.
char* writeRecord(char* out, RecordFrame& frame, double jd, double magnitude, double stdDev);

} // namespace ftk
