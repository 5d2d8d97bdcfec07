/*
 * Widens the argument and turns it into ANSI text, keeping the argument itself when ansiText
 * returns false.
 */
#include "io/argumenttext.h"

#include "io/widenames.h"

namespace ftk {

std::string argumentText(const std::string& argument) {
    std::string ansi;
    return ansiText(wideName(argument), ansi) ? ansi : argument;
}

} // namespace ftk
