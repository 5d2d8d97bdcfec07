# The converter's job in awk, as the benchmark's yardstick:
#   mawk -v star=NAME -v obs=CODE -v comp=COMP -v filter=F [-v m=2] [-v cm=0] \
#        -f bench/convert.awk INPUT > OUTPUT
# Skips the two header lines, leaves out magnitudes from 99.998 up to 100,
# and prints one fixed-column record per observation with CR LF. It rounds
# with printf, so a rare tie may differ from the converter in the last digit.

BEGIN {
    RS = "\r\n"
    if (m == "") m = 2
    if (obs == "") obs = "--"
    e = m + 1
}

NR <= 2 || NF == 0 { next }

{
    mag = $m + 0
    if (mag >= 99.998 && mag < 100) { omitted++; next }
    printf "%-10s%-14.4f%-10.3f%-20s%-10s%.3f %s CCD+%s\r\n",
        star, $1, mag + cm, date($1), obs, $e, comp, filter
}

# Year-month-day with the time of day as a decimal fraction of the day,
# calendar day by Meeus (Gregorian from 1582-10-15 on).
function date(jd,    z, alpha, a, b, c, d, e, day, month, year, f, text) {
    z = int(jd + 0.5)
    if (z >= 2299161) {
        alpha = int((z - 1867216.25) / 36524.25)
        a = z + 1 + alpha - int(alpha / 4)
    } else
        a = z
    b = a + 1524
    c = int((b - 122.1) / 365.25)
    d = int(365.25 * c)
    e = int((b - d) / 30.6001)
    day = b - d - int(30.6001 * e)
    month = e <= 13 ? e - 1 : e - 13
    year = month >= 3 ? c - 4716 : c - 4715
    f = jd - int(jd)
    text = sprintf("%.3f", f >= 0.5 ? day + f - 0.5 : day + f + 0.5)
    return sprintf("%d-%02d-%s%s", year, month, text + 0 < 10 ? "0" : "", text)
}
