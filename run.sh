#!/bin/sh
# Installs what the build needs, builds, and starts the desktop program.
set -eu
cd "$(dirname "$0")"
./tools/setup.sh
if [ -x build/bin/LMStavoli ]; then
    exec build/bin/LMStavoli
fi
echo "The desktop program is not built yet: this checkout holds the numerical libraries and their tests."
