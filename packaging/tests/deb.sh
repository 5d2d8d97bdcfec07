#!/usr/bin/env bash
# Checks the two Debian packages as a packager and a user would: lintian
# finds no error and no warning in either, the control fields are those
# each package should have (the converter's without Qt, the window's
# without the converter), no file is in both, and the unpacked files work:
# ftk2zef-convert converts the fixture into the expected bytes, the manual
# pages render, the menu entry and the metainfo validate, and the window
# program started by the menu entry's command keeps init.cfg in the home
# folder.
#
# usage: deb.sh <ftk2zef.deb> <ftk2zef-convert.deb> <fixtures folder>
# The window part is skipped (and said so) when no X server can be started.
set -euo pipefail

window_deb=$(realpath "$1")
convert_deb=$(realpath "$2")
fixtures=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
readonly WAIT_SECONDS=10
readonly MAIN_TITLE='^FTK2ZEF ver\. 1\.0$'
readonly BEXIT=(220 506) # "Save config. and exit", in the main window's client coordinates

fail() { echo "FAIL: $*" >&2; exit 1; }

# shellcheck source=../../tests/e2e/xvfb.sh
. "$here/../../tests/e2e/xvfb.sh"
work=$(mktemp -d)
xvfb_pid=''
app_pid=''
cleanup() {
    stop_processes $app_pid $xvfb_pid
    rm -rf "$work"
}
trap cleanup EXIT

for deb in "$window_deb" "$convert_deb"; do
    echo "lintian $(basename "$deb"):"
    lintian --fail-on error,warning "$deb" || fail "lintian reports errors or warnings"
done

# field DEB NAME: the control field NAME of the package DEB.
field() { dpkg-deb -f "$1" "$2"; }
# has FIELD DEB PACKAGE: whether the relation field lists PACKAGE.
has() { [[ $(field "$2" "$1") =~ (^|, )"$3"( |,|$) ]]; }
[ "$(field "$window_deb" Package)" = ftk2zef ] || fail "the window's package is named $(field "$window_deb" Package)"
[ "$(field "$convert_deb" Package)" = ftk2zef-convert ] \
    || fail "the converter's package is named $(field "$convert_deb" Package)"
for deb in "$window_deb" "$convert_deb"; do
    [ "$(field "$deb" Section)" = science ] || fail "$(basename "$deb"): the section is $(field "$deb" Section)"
    [[ $(field "$deb" Maintainer) =~ ^[^\<]+\ \<[^@]+@[^\>]+\>$ ]] \
        || fail "$(basename "$deb"): maintainer '$(field "$deb" Maintainer)'"
done
[ "$(field "$window_deb" Version)" = "$(field "$convert_deb" Version)" ] || fail "the two versions differ"
# The Installed-Size is the files' own, whatever file system the package
# was built on: as dpkg-gencontrol counts it, each file its size in KiB
# rounded up, each folder or link 1 (the listing's first line is the top
# folder).
for deb in "$window_deb" "$convert_deb"; do
    counted=$(dpkg-deb -c "$deb" | awk '{ kib += ($1 ~ /^-/) ? int(($3 + 1023) / 1024) : 1 }
        END { print kib + 0 }')
    [ "$(field "$deb" Installed-Size)" = "$counted" ] ||
        fail "$(basename "$deb"): Installed-Size $(field "$deb" Installed-Size), its files take $counted KiB"
done
# dpkg-shlibdeps found the libraries each program links to, and nothing of
# Qt for the converter; the window needs neither the converter nor it.
for library in libc6 libstdc++6 libqt6widgets6 fonts-paratype; do
    has Depends "$window_deb" "$library" || fail "the window's Depends lacks $library: $(field "$window_deb" Depends)"
done
for library in libc6 libstdc++6; do
    has Depends "$convert_deb" "$library" || fail "the converter's Depends lacks $library: $(field "$convert_deb" Depends)"
done
[[ $(field "$convert_deb" Depends) != *qt* ]] || fail "the converter depends on Qt: $(field "$convert_deb" Depends)"
for relation in Depends Recommends; do
    ! has "$relation" "$window_deb" ftk2zef-convert || fail "the window's $relation names the converter"
done
has Recommends "$window_deb" qt6-wayland || fail "the window does not recommend qt6-wayland"
# A file in both packages would keep them from being installed together.
files() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ {print $6}' | sort; }
common=$(comm -12 <(files "$window_deb") <(files "$convert_deb"))
[ -z "$common" ] || fail "files in both packages: $common"
[ "$(files "$convert_deb" | grep '^./usr/bin/')" = ./usr/bin/ftk2zef-convert ] \
    || fail "the converter's package holds other programs than ftk2zef-convert"

root=$work/root
dpkg-deb -x "$window_deb" "$root"
dpkg-deb -x "$convert_deb" "$root"
app_id=$(basename "$root"/usr/share/applications/*.desktop .desktop)
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
summary=$(sed -n 's|.*<summary>\(.*\)</summary>.*|\1|p' "$metainfo")
[ "$(field "$window_deb" Description | head -n1)" = "$summary" ] \
    || fail "the window's description does not begin with the metainfo's summary '$summary'"

convert=$root/usr/bin/ftk2zef-convert
[ "$("$convert" --version)" = "ftk2zef-convert $(field "$convert_deb" Version)" ] \
    || fail "ftk2zef-convert --version says '$("$convert" --version)'"
"$convert" -q -s 'CH Cyg' -c A -f V -m 4 --comparison-mag 10.5 \
    "$fixtures/chcyg.dat" "$work/chcyg.zef" || fail "ftk2zef-convert failed on the fixture"
cmp "$fixtures/expected-output.txt" "$work/chcyg.zef" \
    || fail "ftk2zef-convert of the package wrote other bytes than expected-output.txt"

bash "$here/man_pages.sh" "$root"/usr/share/man/man1/*.1.gz
bash "$here/desktop_entry.sh" "$root/usr/share/applications/$app_id.desktop"
# The tree as installed: the metainfo with its menu entry and icon.
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"

# From the menu: the entry's command, run from another folder with the
# package's programs first on the path, starts the window in the home folder.
if ! command -v Xvfb >/dev/null || ! start_xvfb "$work"; then
    echo "SKIP: the menu entry's start, for want of an X server"
    echo "PASS: both packages (all but the menu entry's start)"
    exit 0
fi
command=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$app_id.desktop")
[[ $command != *%* ]] || fail "the entry's command takes field codes, which this test does not fill"
mkdir "$work/home" "$work/elsewhere"
(cd "$work/elsewhere" && HOME=$work/home PATH=$root/usr/bin:$PATH \
    exec bash -c "exec $command") >"$work/program.log" 2>&1 &
app_pid=$!

window_named() {
    timeout "$WAIT_SECONDS" xdotool search --sync --onlyvisible --name "$1" | head -n1 \
        || { cat "$work/program.log" >&2; fail "no window titled ${1//[\\^$]/}"; }
}
# No init.cfg in the home folder yet: the program says so, then shows its
# window; "Save config. and exit" writes init.cfg where it started.
box=$(window_named '^Error$')
xdotool windowfocus --sync "$box" key Return
main=$(window_named "$MAIN_TITLE")
xdotool windowfocus --sync "$main" mousemove --window "$main" "${BEXIT[@]}" click 1
for _ in $(seq $((WAIT_SECONDS * 10))); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end on \"Save config. and exit\""
app_pid=''
[ -f "$work/home/init.cfg" ] || fail "started by the menu entry, it kept no init.cfg at home"
[ ! -e "$work/elsewhere/init.cfg" ] || fail "it kept init.cfg in the folder it was started from"
echo "PASS: both packages, their files and the menu entry"
