#!/usr/bin/env bash
# Two builder runs side by side in one folder, 300 rounds (or ROUNDS), on
# the season's schedules that torv-import makes of the bundled EiBi list:
# KORVELIN 31M.LOG beside KORVELIN LW-MW.LOG TROPICAL.LOG. Prints how many
# rounds left a list that is not one whole run's and how many runs ended
# with status 0 without their whole list.
#   builder_race.sh [BUILD] [ROUNDS] [KORVELIN]   (KORVELIN: another builder to try)
set -eu
here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-build}")
rounds=${2:-300}
korvelin=${3:-$build/KORVELIN}
work=$(mktemp -d /tmp/korvelin-race-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$build/torv-import" "$here/../data/eibi-b24.csv" "$work/season" >/dev/null
"$here/../tests/e2e/builder_parallel.sh" "$korvelin" "$rounds" "$work/season"
