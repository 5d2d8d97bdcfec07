# shellcheck shell=bash
# shellcheck disable=SC2034 # the package lists are read by the scripts that source this file
# Sourced by the build scripts: make sure the Debian packages a step needs
# are installed. As root they are installed; otherwise the exact command to
# install them is printed and the script stops.

need_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" \
            || { echo "apt-get could not install: ${missing[*]}" >&2; exit 1; }
    else
        echo "Missing Debian packages. Install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
}

# What building the program needs, and the font its window is laid out for.
BUILD_PACKAGES=(cmake make g++ qt6-base-dev fonts-paratype)
# What renders the icon into its PNG sizes (and, in the tests, the light curve).
BUILD_PACKAGES+=(librsvg2-bin)
# What the tests need besides: GoogleTest, Google Benchmark, an X server,
# xdotool and openbox for the end-to-end test, clang with its runtime for the fuzzers.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils openbox clang libclang-rt-14-dev)
# What checks the installed files: the menu entry, the metainfo, the manual
# pages and the Debian packages, and makes the clean root they are installed into.
TEST_PACKAGES+=(desktop-file-utils appstream man-db lintian file mmdebstrap)
# What the window's end-to-end tests need besides: pictures of the screen
# (ImageMagick), and the desktop's accessibility bus with a client that reads
# it (a D-Bus session, AT-SPI and its Python bindings).
TEST_PACKAGES+=(imagemagick dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0)
# What counts the system calls of a batch.
TEST_PACKAGES+=(strace)
# A Wayland compositor without a screen (weston's headless backend) and Qt's
# Wayland platform: the window opens there without an X11 display.
TEST_PACKAGES+=(weston qt6-wayland)
# What scripts/package needs besides the build: dpkg-shlibdeps and the
# hardening flags (dpkg-dev), and file, with which CPack finds the executables.
PACKAGE_PACKAGES=(dpkg-dev file)
# What checks the formatting of the C++ files and the shell scripts git tracks.
FORMAT_PACKAGES=(clang-format shellcheck git)
# What scripts/windows and scripts/windows-qt need: the mingw-w64 cross
# compiler, Ninja, dpkg-source and the host's Qt tools for the static Qt;
# the GoogleTest sources (built there for Windows: Debian has no mingw
# package of it); wine, with "MS Sans Serif" among its fonts (fonts-wine);
# the icon (librsvg2-bin, icoutils), the installer (nsis) and the MSI
# package (wixl and msibuild of msitools, faketime for its times); an X server,
# xdotool and openbox for the windows under wine; tmux, the terminal in
# which cmd runs under wine for the window program's console answers; the
# locales' sources (locales), from which the tests make the locales of
# three ANSI code pages.
WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix dpkg-dev qt6-base-dev
    qt6-base-dev-tools googletest wine wine64 fonts-wine librsvg2-bin icoutils nsis
    wixl msitools faketime
    xvfb xauth xdotool x11-utils openbox tmux locales)

# What scripts/cross needs for processor $1 (aarch64, s390x or i686), or
# nothing for another: Debian's cross compiler and C library (named by
# Debian's architecture name), qemu-user, the GoogleTest sources (built
# there for the target, since Debian has no cross package of it) and
# libbenchmark-dev (the native build of the input generator).
cross_packages() {
    local libc
    case $1 in
    aarch64) libc=libc6-dev-arm64-cross ;;
    s390x) libc=libc6-dev-s390x-cross ;;
    i686) libc=libc6-dev-i386-cross ;;
    *) return 0 ;;
    esac
    echo cmake make g++ "g++-$1-linux-gnu" "$libc" qemu-user googletest libbenchmark-dev
}

# The build folder of CMakePresets.json's configure preset $1, or BUILD_DIR
# when that is set: every script's one override of its folder.
build_folder() {
    if [ -n "${BUILD_DIR:-}" ]; then
        echo "$BUILD_DIR"
    else
        cmake -DPRESET="$1" -P cmake/presetfolder.cmake
    fi
}

# configure PRESET [CMAKE ARGUMENTS...]: configures the preset in its build
# folder (above) and prints that folder.
configure() {
    local preset=$1 folder
    shift
    folder=$(build_folder "$preset")
    cmake --preset "$preset" -B "$folder" "$@" >/dev/null
    echo "$folder"
}

# The time of every file in a release, in seconds since 1970: the newest
# entry's of packaging/changelog.in (as dpkg-buildpackage takes it), unless
# SOURCE_DATE_EPOCH is set. (The template's trailer names the maintainer by
# a placeholder, which dpkg-parsechangelog refuses; its date is the
# entry's.)
source_date_epoch() {
    if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
        echo "$SOURCE_DATE_EPOCH"
    else
        date -d "$(sed -n 's/^ -- .*  //p' packaging/changelog.in | head -n 1)" +%s
    fi
}

# Parallel build and test jobs: JOBS when set (on a shared machine), else
# one per processor.
build_jobs() { echo "${JOBS:-$(nproc 2>/dev/null || echo 2)}"; }
