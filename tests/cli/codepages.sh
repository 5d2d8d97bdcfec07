#!/usr/bin/env bash
# The command-line converter under wine in the ANSI code page of a locale
# (wine takes it from the locale): a star's name, comparison and observer
# given on the command line in the code page's script are written into
# the records as the code page's bytes, and files named in that script are
# read and written. The same texts from a settings file, whose bytes reach
# the records as they are, give the same records.
#
# usage: codepages.sh WINE CONVERTER.exe FIXTURES LOCALE LOCALES_FOLDER
set -euo pipefail

wine=$1 converter=$2 fixtures=$3
export LOCPATH=$5 LC_ALL=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL ($LC_ALL): $*" >&2
    [ ! -s "$work/log" ] || cat "$work/log" >&2
    exit 1
}

# Each code page's texts; for Japanese (932, two bytes a character) ones
# whose second byte is a backslash's (U+30BD, U+8868).
case $LC_ALL in
cs_CZ*) page=CP1250 star='Ž Cyg' comparison='Č' observer='ŘŠ' input='noc-Žluť.dat' output='výstup.txt' ;;
ru_RU*) page=CP1251 star='Я Cyg' comparison='Б' observer='ЖЩ' input='ночь.dat' output='вывод.txt' ;;
ja_JP*) page=CP932 star='星 Cyg' comparison='ソ' observer='表' input='夜ソ表.dat' output='出力ソ.txt' ;;
*) fail "no texts for this locale" ;;
esac
in_page() { printf '%s' "$1" | iconv -f UTF-8 -t "$page"; }

cd "$work"
cp "$fixtures/chcyg.dat" "$input"
"$wine" "$converter" -s "$star" -c "$comparison" -f V --observer "$observer" -m 4 \
    "$input" "$output" >log 2>&1 || fail "the run named in the script failed"
[ -f "$output" ] || fail "no file $output"

cp "$fixtures/chcyg.dat" plain.dat
{
    printf '\r\n\r\n4\r\n'
    for text in "$star" "$comparison" V "$observer"; do
        in_page "$text"
        printf '\r\n'
    done
    printf 'no\r\n\r\n'
} >texts.cfg
"$wine" "$converter" --config texts.cfg plain.dat plain.txt >log 2>&1 \
    || fail "the run from the settings file failed"
cmp "$output" plain.txt >log 2>&1 || fail "the records differ from the code page's bytes"
# Both in the code page: the star's bytes open the first record.
head -c "$(in_page "$star" | wc -c)" "$output" | cmp -s - <(in_page "$star") \
    || fail "the first record does not begin with the star's bytes in $page:" \
        "$(head -c 16 "$output" | od -An -tx1)"
echo "PASS: $page"
