#!/usr/bin/env bash
# Installs the build into temporary prefixes with cmake --install, each
# package's component alone and then everything, and finds every file where
# the install rules put it, and nothing else: the converter's component
# (its package) holds the converter, its manual page and its documents, the
# window's the rest; the executables run, the icons have their sizes, and
# the menu entry, the icon and the metainfo name each other.
#
# usage: install.sh <build folder>
# The environment says what the rules do: VERSION, APP_ID, WITH_UI (ON or
# OFF), ICON_SIZES, and the folders BINDIR, DATADIR, MANDIR and DOCROOT
# (where each package's documents' folder is).
set -euo pipefail

build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

convert=(
    "$BINDIR/ftk2zef-convert"
    "$MANDIR/man1/ftk2zef-convert.1.gz"
    "$DOCROOT/ftk2zef-convert/copyright"
    "$DOCROOT/ftk2zef-convert/changelog.gz"
)
icons=$DATADIR/icons/hicolor
window=()
if [ "$WITH_UI" = ON ]; then
    window+=(
        "$BINDIR/FTK2ZEF"
        "$MANDIR/man1/FTK2ZEF.1.gz"
        "$DATADIR/applications/$APP_ID.desktop"
        "$DATADIR/metainfo/$APP_ID.metainfo.xml"
        "$icons/scalable/apps/$APP_ID.svg"
        "$DOCROOT/ftk2zef/copyright"
        "$DOCROOT/ftk2zef/changelog.gz"
    )
    for size in $ICON_SIZES; do
        window+=("$icons/${size}x$size/apps/$APP_ID.png")
    done
fi

# installs NAME [COMPONENT]: installs COMPONENT (or everything) into the
# prefix $work/NAME and compares its files with the rest of the arguments.
installs() {
    local name=$1 component=$2 prefix=$work/$1 installed
    shift 2
    cmake --install "$build" --prefix "$prefix" ${component:+--component "$component"} >/dev/null
    installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
    if ! diff -u <(printf '%s\n' "$@" | sort) <(echo "$installed") >&2; then
        fail "$name: the installed files (+) are not those of the install rules (-)"
    fi
}
installs convert convert "${convert[@]}"
[ "$WITH_UI" = OFF ] || installs window window "${window[@]}"
installs all '' "${convert[@]}" "${window[@]}"
prefix=$work/all

for program in ftk2zef-convert FTK2ZEF; do
    [ "$WITH_UI" = ON ] || [ "$program" != FTK2ZEF ] || continue
    [ -x "$prefix/$BINDIR/$program" ] || fail "$BINDIR/$program is not executable"
done
version=$("$prefix/$BINDIR/ftk2zef-convert" --version)
[ "$version" = "ftk2zef-convert $VERSION" ] || fail "--version says '$version'"

for gz in "$prefix/$MANDIR"/man1/*.gz "$prefix/$DOCROOT"/*/*.gz; do
    gzip -t "$gz" || fail "$gz is not gzip"
done

if [ "$WITH_UI" = ON ]; then
    for size in $ICON_SIZES; do
        png=$prefix/$icons/${size}x$size/apps/$APP_ID.png
        file -b "$png" | grep -q "^PNG image data, $size x $size," \
            || fail "$png is not a $size x $size PNG: $(file -b "$png")"
    done
    entry=$prefix/$DATADIR/applications/$APP_ID.desktop
    grep -qx "Icon=$APP_ID" "$entry" || fail "the menu entry does not name the icon $APP_ID"
    grep -qE '^Exec=.*[" ]FTK2ZEF("|$)' "$entry" || fail "the menu entry does not start FTK2ZEF"
    grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" \
        "$prefix/$DATADIR/metainfo/$APP_ID.metainfo.xml" \
        || fail "the metainfo does not name the menu entry $APP_ID.desktop"
fi
echo "PASS: ${#convert[@]} + ${#window[@]} files installed where the rules say, in their components"
