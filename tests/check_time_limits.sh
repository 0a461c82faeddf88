#!/bin/sh
# Usage: check_time_limits.sh <ctest> <build folder>
# Passes when every test of the build has a time limit (the TIMEOUT property), so that
# a test that hangs fails by its name rather than holding the run until it is killed.
set -eu
listing=$("$1" --test-dir "$2" --show-only=json-v1)
# In ctest's listing a test's own keys stand six blanks in, the names of its properties
# ten: a test is limited when one of the property names after its own is TIMEOUT.
unlimited=$(printf '%s\n' "$listing" | awk '
    /^      "name" : / { if (name != "" && !limited) print name; name = $3; gsub(/[",]/, "", name); limited = 0; tests++ }
    /^          "name" : "TIMEOUT"/ { limited = 1 }
    END { if (name != "" && !limited) print name; if (tests == 0) print "(no test found in the listing)" }')
if [ -n "$unlimited" ]; then
    echo "Tests without a time limit:"
    echo "$unlimited"
    exit 1
fi
