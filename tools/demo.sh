#!/usr/bin/env bash
# Runs the viewer on the bundled sample schedules in a fresh working folder.
set -eu
build=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/$build/TORV18" --version
echo "The viewer is not built yet; see README.md."
