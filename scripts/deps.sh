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
# pages and the Debian package.
TEST_PACKAGES+=(desktop-file-utils appstream man-db lintian file)
# What counts the system calls of a batch.
TEST_PACKAGES+=(strace)
# What scripts/package needs besides the build: dpkg-shlibdeps and the
# hardening flags (dpkg-dev), and file, with which CPack finds the executables.
PACKAGE_PACKAGES=(dpkg-dev file)

# Parallel build and test jobs: JOBS when set (on a shared machine), else
# one per processor.
build_jobs() { echo "${JOBS:-$(nproc 2>/dev/null || echo 2)}"; }
