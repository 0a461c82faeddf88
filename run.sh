#!/bin/sh
# Installs what the build needs, builds, and starts the desktop program. It needs a
# display; on a machine without one, run it under a virtual display (xvfb-run ./run.sh).
set -eu
cd "$(dirname "$0")"
./tools/setup.sh
exec build/bin/LMStavoli
