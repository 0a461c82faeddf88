#!/bin/sh
# Installs what the build and the tests need, builds everything (the program, tests,
# benchmarks and fuzz targets), and runs every test through ctest.
set -eu
cd "$(dirname "$0")"
./tools/setup.sh all
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"
