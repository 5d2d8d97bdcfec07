# shellcheck shell=bash
# shellcheck shell=bash
# Sourced by scripts/windows and scripts/windows-tests (after
# scripts/deps.sh): the one Windows build, with the static Qt, in which the
# window program, the converter and every test are built.
#
# build_windows installs what it needs, builds or reuses the static Qt
# (scripts/windows-qt), makes the wine prefix, builds GoogleTest for Windows
# once and builds everything into the windows preset's folder (or
# BUILD_DIR), which it leaves in $windows_build. Inside that folder besides:
# googletest/ (Debian has no mingw package of it) and wine/ (the prefix).
#
# configure_windows PRESET [CMAKE ARGUMENTS...] configures a Windows preset
# (windows, windows-release) against the static Qt, built or reused, in its
# folder (or BUILD_DIR), and prints that folder.

. tests/e2e/wine.sh

# Each step's heading, with the seconds since the start.
step() { echo "== $* (at ${SECONDS} s)"; }

configure_windows() {
    local preset=$1 folder qt fresh=() cached
    shift
    folder=$(realpath -m "$(build_folder "$preset")")
    qt=$(scripts/windows-qt | tail -n1)
    # The Qt is found under its own folder as well as under the compiler's.
    # CMake keeps the Qt it found: a build made against another one (other
    # flags, another folder) is configured afresh.
    cached=$(sed -n 's/^CMAKE_PREFIX_PATH:[A-Z]*=//p' "$folder/CMakeCache.txt" 2>/dev/null) || true
    [ "$cached" = "$qt" ] || fresh=(--fresh)
    BUILD_DIR=$folder configure "$preset" "${fresh[@]}" -DCMAKE_PREFIX_PATH="$qt" \
        -DCMAKE_FIND_ROOT_PATH="$qt" "$@" >/dev/null
    echo "$folder"
}

build_windows() {
    need_packages "${WINDOWS_PACKAGES[@]}"
    windows_build=$(realpath -m "$(build_folder windows)")
    local toolchain=$PWD/cmake/toolchains/x86_64-w64-mingw32.cmake
    local gtest=$windows_build/googletest

    step "static Qt for Windows"
    scripts/windows-qt >/dev/null

    step "wine prefix"
    use_wine_prefix "$windows_build/wine"

    step "GoogleTest for Windows"
    if [ ! -f "$gtest/install/lib/cmake/GTest/GTestConfig.cmake" ]; then
        cmake -S /usr/src/googletest -B "$gtest/build" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_INSTALL_PREFIX="$gtest/install" >/dev/null
        cmake --build "$gtest/build" -j "$(build_jobs)" >/dev/null
        cmake --install "$gtest/build" >/dev/null
    fi

    step "FTK2ZEF.exe, ftk2zef-convert.exe and every test"
    BUILD_DIR=$windows_build configure_windows windows \
        -DGTest_DIR="$gtest/install/lib/cmake/GTest" >/dev/null
    cmake --build "$windows_build" -j "$(build_jobs)"
}
