#!/bin/sh
# Shared by run.sh and test.sh: installs the Debian packages the build needs (only
# those missing, so a second run is quick), then configures and builds in ./build.
set -eu
cd "$(dirname "$0")/.."

# clang builds the readers' fuzz targets (tests/fuzz); its fuzzer runtime comes with it.
packages="locales g++ cmake ninja-build pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev binutils clang"
missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    sudo_cmd=""
    if [ "$(id -u)" != 0 ]; then sudo_cmd="sudo"; fi
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq $missing
fi

# The tests also run under a locale whose decimal separator is a comma; the program is
# tried by hand under one whose separator is neither "." nor "," (Arabic, U+066B).
for name in de_DE ar_EG; do
    if ! locale -a 2>/dev/null | grep -qi "^$name\.utf-\?8\$"; then
        sudo_cmd=""
        if [ "$(id -u)" != 0 ]; then sudo_cmd="sudo"; fi
        $sudo_cmd localedef -i "$name" -f UTF-8 "$name.UTF-8" || echo "warning: could not generate $name.UTF-8"
    fi
done

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
