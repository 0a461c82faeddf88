#!/bin/sh
# Usage: check_exports.sh <library.so> <entry>
# Passes when the library's dynamic symbol table defines exactly that one entry.
set -eu
defined=$(nm -D --defined-only "$1" | awk '{print $NF}' | sort)
if [ "$defined" != "$2" ]; then
    echo "$1 exports:"
    echo "$defined"
    echo "expected only: $2"
    exit 1
fi
