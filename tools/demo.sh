#!/usr/bin/env bash
# Runs the viewer on real schedules in a fresh working folder.
#   tools/demo.sh [BUILD_DIR]
# The folder (./demo-run, or DEMO_RUN_DIR) gets the schedule files and CONFIG.TRV that
# torv-import makes from the bundled EiBi list (data/eibi-b24.csv, or DEMO_LIST), set to
# this computer's time zone and editor, and a frequency list built by KORVELIN from them;
# the viewer is then started there, since both programs look for their files in the
# current directory.
set -eu
build=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
case $build in
    /*) bin=$build ;;
    *) bin=$top/$build ;;
esac
run=${DEMO_RUN_DIR:-$top/demo-run}
list=${DEMO_LIST:-$top/data/eibi-b24.csv}
for program in TORV18 torv-import; do
    if [ ! -x "$bin/$program" ]; then
        echo "No $program at $bin/$program: build it first (make build)." >&2
        exit 1
    fi
done

# Only an earlier demo folder (or an empty one) is cleared for the new run.
if [ -d "$run" ] && [ ! -f "$run/CONFIG.TRV" ] && [ -n "$(ls -A "$run")" ]; then
    echo "$run is not an earlier demo folder; not clearing it." >&2
    exit 1
fi
rm -rf "$run"
mkdir -p "$run"
cd "$run"

# The schedules and the configuration; the importer's summary stays in IMPORT.OUT.
# Only today's broadcasts (the UTC date's weekday and the rows' Start and Stop
# dates, the importer's default): they are the ones on the air during the demo,
# and on every day their frequencies fit into KORVELIN's list of 3000, so that
# the frequency search finds every frequency the schedules show.
if ! "$bin/torv-import" --date today "$list" . >IMPORT.OUT 2>&1; then
    cat IMPORT.OUT >&2
    echo "torv-import could not make the demo's schedules from $list." >&2
    exit 1
fi

# The schedule files in the order of the keys F1 to F9, as CONFIG.TRV names them.
logs=()
while IFS= read -r name; do
    logs+=("$name")
done < <(awk '{ sub(/\r$/, "") } $0 != "" && !/^:/ && ++n >= 5 && n <= 14 {
                  cut = index($0, "  "); v = cut ? substr($0, 1, cut - 1) : $0
                  if (v != "HELP") print v }' CONFIG.TRV)

# The builder may not be finished; the viewer runs without the list (its search says so).
if [ -x "$bin/KORVELIN" ] &&
    timeout 60 "$bin/KORVELIN" "${logs[@]}" </dev/null >KORVELIN.OUT 2>&1 &&
    [ -f KORVELIN.DAT ]; then
    :
else
    echo "Note: no frequency list was built (KORVELIN's output is in $run/KORVELIN.OUT);" \
        "the viewer's frequency search will report KORVELIN.DAT missing."
fi

status=0
"$bin/TORV18" || status=$?
# One line under the last screen, short enough not to scroll more of it away.
again="Demo folder: $run; start it again with: cd $run && $bin/TORV18"
[ ${#again} -lt 80 ] || again="Demo: start it again with: cd $run && $bin/TORV18"
echo "$again"
exit "$status"
