#!/bin/sh
# Installs what the build needs, builds, and runs every test through ctest.
set -eu
cd "$(dirname "$0")"
./tools/setup.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"
