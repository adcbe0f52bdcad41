#!/usr/bin/env bash
# Runs every benchmark program of the build.
set -eu
build=${1:-build}
found=0
for b in "$build"/bench/*; do
    [ -x "$b" ] && [ -f "$b" ] || continue
    [ "$(basename "$b")" = turns ] && continue # a tool of builder_speed.sh, run there
    found=1
    echo "== $(basename "$b")"
    "$b"
done
[ $found -eq 1 ] || echo "No benchmarks built."
if [ -x "$build/KORVELIN" ]; then
    echo "== the builder's largest run beside sort -s -n"
    "$(dirname "$0")/builder_speed.sh" "$build"
fi
