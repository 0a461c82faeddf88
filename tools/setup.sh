#!/bin/sh
# Shared by run.sh and test.sh: installs the Debian packages the build needs (only those
# missing, so a second run is quick), then configures ./build and builds in it.
#
#     tools/setup.sh program   # what the program needs; builds the program and its libraries
#     tools/setup.sh all       # also the tests, benchmarks and fuzz targets; builds them all
#
# One build folder serves both. The first configure of the program alone leaves the tests
# and benchmarks out; "all" turns them on, and later "program" runs keep what is there
# and build only the program's targets.
set -eu
cd "$(dirname "$0")/.."
what="${1:-all}"

# The program: compiler, CMake, Ninja and Qt 6 (which needs the GL headers).
packages="g++ cmake ninja-build pkg-config qt6-base-dev libgl-dev"
if [ "$what" = all ]; then
    # GoogleTest and Google Benchmark; binutils for the export check of the libraries;
    # clang builds the readers' fuzz targets (tests/fuzz), its fuzzer runtime with it;
    # locales for the locales the tests run under.
    packages="$packages locales libgtest-dev libgmock-dev libbenchmark-dev binutils clang"
fi
missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
sudo_cmd=""
if [ "$(id -u)" != 0 ]; then sudo_cmd="sudo"; fi
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq $missing
fi

if [ "$what" = all ]; then
    # The tests also run under a locale whose decimal separator is a comma; the program
    # is tried by hand under one whose separator is neither "." nor "," (Arabic, U+066B).
    for name in de_DE ar_EG; do
        if ! locale -a 2>/dev/null | grep -qi "^$name\.utf-\?8\$"; then
            $sudo_cmd localedef -i "$name" -f UTF-8 "$name.UTF-8" || echo "warning: could not generate $name.UTF-8"
        fi
    done
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLMS_BUILD_TESTS=ON -DLMS_BUILD_BENCH=ON
    cmake --build build
elif [ -f build/CMakeCache.txt ]; then
    # Configured before (by either script): its options stand.
    cmake --build build --target LMStavoli
else
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLMS_BUILD_TESTS=OFF -DLMS_BUILD_BENCH=OFF
    cmake --build build --target LMStavoli
fi
