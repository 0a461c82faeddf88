#!/bin/sh
# Runs one fuzz target over its seeds from a fresh work folder, which receives the new
# inputs it finds (the committed seeds are never written):
#   run_fuzzer.sh <target> <seed folder> <work folder> [libFuzzer options]
# e.g. tests/fuzz/run_fuzzer.sh build/fuzz/limits_fuzz tests/fuzz/corpus/limits_fuzz \
#          /tmp/limits -max_total_time=600 -jobs=4
set -eu
target=$1
seeds=$2
work=$3
shift 3
rm -rf "$work"
mkdir -p "$work"
exec "$target" "$@" "$work" "$seeds"
