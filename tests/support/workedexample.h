// The worked example of a record: one observation's data line and the
// record it is written as, with the star CH Cyg, the observer --, the
// comparison A and the filter V.
#pragma once

namespace ftktest {

// The Julian Date 2452345.4567, the magnitude 1.234 in column 2 and its
// standard deviation 0.012 in column 3; every other column holds its own
// number.
inline constexpr char kExampleData[] = "2452345.4567 1.234 0.012 3 4 5 6 7 8 9 10 11 12";

// The record, without its line end. Its runs of spaces: 4 after the star, 2
// after the Julian Date, 5 after the magnitude, 6 after the date, 8 after
// the observer.
inline constexpr char kExampleRecord[] =
    "CH Cyg    2452345.4567  1.234     2002-03-11.957      --        0.012 A CCD+V";

} // namespace ftktest
