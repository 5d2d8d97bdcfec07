// The layout of an output record: its padded fields, the number texts and
// the calendar date with its decimal day.
#pragma once

#include "engine/prevJDUT.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace ftk {

// text unchanged when longer than width, else padded with spaces to width.
std::string PadTo(const std::string& text, std::size_t width);

// One output record, without its line end.
std::string FormatRecord(const std::string& starName, const std::string& observerAbbrev,
                         const std::string& comparison, double jd, double magnitude, double stdDev,
                         const std::string& filter);

// The texts of a record that stay the same for a whole run, laid out once.
struct RecordTexts {
    std::string star;     // padded to 10
    std::string observer; // padded to 10
    std::string tail;     // " ", the comparison, " CCD+", the filter, the line end
};

// The calendar date of the last day written: one night's observations
// share it, and the calendar steps cost several divisions.
struct RecordDay {
    double dayNumber = std::numeric_limits<double>::quiet_NaN(); // NaN before the first record
    CalendarDate date{};
    // The date's year and month with their separators ("2002-03-"), with
    // room to copy it as one fixed-size piece.
    char yearMonth[32] = {};
    unsigned char yearMonthSize = 0;
    // The whole days of the last Julian Date written from its bits, and
    // their seven digits with room to copy them as eight bytes; 0 before
    // the first.
    std::uint64_t julianDay = 0;
    char julianDayText[8] = {};
};

// The texts of a run's records; every record ends in lineEnd.
RecordTexts makeRecordTexts(const std::string& starName, const std::string& observerAbbrev,
                            const std::string& comparison, const std::string& filter,
                            const std::string& lineEnd = {});

// The most bytes one record of texts can take.
std::size_t recordRoom(const RecordTexts& texts);

// The fewest bytes one record of texts takes: each padded field at its
// width, and a deviation of one digit.
std::size_t fewestRecordBytes(const RecordTexts& texts);

// The tokens in the data file of a record's three numbers, where known
// (empty where not), each a sign or none and digits with at most one point:
// each goes into the record as it is when it already is the number text of
// its value, without writing the value anew.
struct NumberTokens {
    std::string_view jd;
    std::string_view magnitude; // only of the magnitude as written
    std::string_view stdDev;
    // The magnitude's or the deviation's token was kept and its value not
    // read: where the token is not its text, the value is read from it.
    bool magnitudeUnread = false;
    bool stdDevUnread = false;
};

// The record written at out, which has recordRoom(texts) bytes; returns its
// end. day keeps the calendar date of the day written. tokens, where given,
// must be the texts the three values were read from.
char* writeRecord(char* out, const RecordTexts& texts, RecordDay& day, double jd, double magnitude,
                  double stdDev, const NumberTokens& tokens = {});

} // namespace ftk
