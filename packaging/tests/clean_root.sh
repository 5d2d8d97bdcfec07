#!/usr/bin/env bash
# Installs the two Debian packages with apt into a clean Debian 12 root
# (made by mmdebstrap: the essential packages and apt), as a user of a
# minimal system would: ftk2zef-convert alone pulls in no other package and
# converts the fixture there; ftk2zef brings Qt (and would bring its
# recommended Wayland plugin), but not the converter; after removing
# either, `apt autoremove` leaves the root's packages as they were.
#
# usage: clean_root.sh <ftk2zef.deb> <ftk2zef-convert.deb> <fixtures folder>
# Needs root (mmdebstrap makes the root, chroot enters it) and Debian's
# mirror; as another user it is skipped, and says so.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the install into a clean root, which needs root"
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$1" "$work/ftk2zef.deb"
cp "$2" "$work/ftk2zef-convert.deb"
cp "$3/chcyg.dat" "$3/expected-output.txt" "$work"

# What runs inside the root, from its /tmp, with /proc and /dev mounted.
cat >"$work/steps.sh" <<'EOF'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
cd /tmp
fail() { echo "FAIL: $*" >&2; exit 1; }
# apt-get, what it says shown when it fails. Recommended packages are not
# installed (as in mmdebstrap's root): those the root's own packages
# recommend would stay after autoremove.
apt() { apt-get -y "$@" >apt.log 2>&1 || { cat apt.log >&2; fail "apt-get $*"; }; }
# The packages installed (not those removed, whose settings files stay).
packages() { dpkg-query -W -f '${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" {print $2}' | sort; }
# added: the packages installed now that the clean root did not have.
added() { packages | comm -13 base -; }
# removed PACKAGE: removes it and what was installed only for it.
removed() {
    apt remove "$1"
    apt autoremove
    [ -z "$(added)" ] || fail "after removing $1 and apt autoremove, still there: $(added | xargs)"
}
packages >base

apt install ./ftk2zef-convert.deb
[ "$(added | xargs)" = ftk2zef-convert ] || fail "ftk2zef-convert pulled in: $(added | xargs)"
ftk2zef-convert -q -s 'CH Cyg' -c A -f V -m 4 --comparison-mag 10.5 chcyg.dat chcyg.zef
cmp expected-output.txt chcyg.zef || fail "the installed ftk2zef-convert wrote other bytes"
removed ftk2zef-convert

# A system that installs recommended packages would install qt6-wayland.
apt-get install -s -o APT::Install-Recommends=true ./ftk2zef.deb | grep -q '^Inst qt6-wayland ' \
    || fail "installing ftk2zef with its recommended packages would not install qt6-wayland"
apt install ./ftk2zef.deb
for package in ftk2zef libqt6widgets6 fonts-paratype; do
    added | grep -qx "$package" || fail "installing ftk2zef did not install $package"
done
! added | grep -qx ftk2zef-convert || fail "installing ftk2zef installed the converter"
[ -x /usr/bin/FTK2ZEF ] || fail "no /usr/bin/FTK2ZEF"
echo "ftk2zef brought $(added | wc -l) packages"
removed ftk2zef
echo "PASS: each package installs into a clean root and goes with apt autoremove"
EOF

# The root is thrown away; its package lists are kept for the steps' apt.
mmdebstrap --quiet --variant=apt --skip=cleanup/apt/lists \
    --customize-hook="copy-in $work/ftk2zef.deb $work/ftk2zef-convert.deb \
$work/chcyg.dat $work/expected-output.txt $work/steps.sh /tmp" \
    --customize-hook='chroot "$1" bash /tmp/steps.sh' \
    bookworm "$work/root"
