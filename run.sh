#!/bin/sh
# Installs what the program needs, builds the program and its libraries (not the tests),
# and starts it. It needs a display; on a machine without one, run it under a virtual
# display: xvfb-run -a ./run.sh (xvfb-run comes with Debian's xvfb package, which this
# script does not install).
set -eu
cd "$(dirname "$0")"
./tools/setup.sh program
exec build/bin/LMStavoli
