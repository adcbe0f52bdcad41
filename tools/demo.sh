#!/usr/bin/env bash
# Runs the viewer on real schedules in a fresh working folder.
#   tools/demo.sh [BUILD_DIR]
# The folder (./demo-run, or DEMO_RUN_DIR) gets the schedule files and CONFIG.TRV that
# torv-import makes from the bundled EiBi list (data/eibi-b24.csv, or DEMO_LIST), set to
# this computer's time zone and editor, and a frequency list built by KORVELIN from them;
# the viewer is then started there, since both programs look for their files in the
# current directory, on the schedule file with the most broadcasts on the air now in
# the starting language.
set -eu
build=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
caller=$PWD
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
    echo "Note: no frequency list was built (KORVELIN's output is in KORVELIN.OUT of"
    echo "the demo folder); the viewer's frequency search will report KORVELIN.DAT"
    echo "missing."
fi

# The n-th setting of CONFIG.TRV: the line up to its first two blanks.
setting() {
    awk -v n="$1" '{ sub(/\r$/, "") } $0 != "" && !/^:/ && ++count == n {
                       cut = index($0, "  "); print cut ? substr($0, 1, cut - 1) : $0; exit }' CONFIG.TRV
}

# The number of frequencies of schedule $1 on the air in the half-hour column $2 in the
# language of letter $3, read as the viewer reads a schedule: the last line is never
# used, a station line starts with a letter, its frequency lines with a digit, and a
# cell counts when it holds the letter or X (every language).
on_air_count() {
    LC_ALL=C awk -v column="$2" -v letter="$3" '
        { sub(/\r$/, "") }
        NR > 1 {
            c = substr(previous, 1, 1)
            if (c == "~") station = 0
            else if (c ~ /[A-Za-z]/) station = 1
            else if (station && c ~ /[0-9]/) {
                mark = substr(previous, column, 1)
                if (mark == "X" || mark == letter) count++
            }
        }
        { previous = $0 }
        END { print count + 0 }' "$1"
}

# The search time the viewer starts with: the local clock plus the hours of setting 2,
# or, when it says TZ, less the zone's own offset from UTC at this moment; half an hour
# more from minute 30; then its column in the schedule grid.
read -r hour minute zone < <(date '+%H %M %z')
offset=$(setting 2)
if [ "${offset^^}" = TZ ]; then
    offset=$(awk -v z="$zone" 'BEGIN { sign = substr(z, 1, 1) == "-" ? 1 : -1
                                       print sign * (substr(z, 2, 2) + substr(z, 4, 2) / 60) }')
fi
column=$(awk -v hour="${hour#0}" -v minute="${minute#0}" -v offset="$offset" 'BEGIN {
    h = hour + minute / 60 + offset
    while (h < 0) h += 24
    while (h >= 24) h -= 24
    whole = int(h)
    m = int((h - whole) * 60 + 0.5)
    if (m >= 60) { whole++; m -= 60 }
    if (whole >= 24) whole -= 24
    print 8 + 3 * whole + (m > 29 ? 1 : 0) }')
letter=$(setting 4 | cut -c1)
start=
most=0
for log in "${logs[@]}"; do
    count=$(on_air_count "$log" "$column" "$letter")
    if [ "$count" -gt "$most" ]; then
        most=$count
        start=$log
    fi
done

# The folder and the programs as short as they can be named from where the demo was
# started, so that the line that says how to start it again fits the terminal's width.
shorter() {
    local relative
    relative=$(realpath -m --relative-to="$2" "$1")
    [ ${#relative} -lt ${#1} ] && echo "$relative" || echo "$1"
}
shown_run=$(shorter "$run" "$caller")
shown_bin=$(shorter "$bin" "$run")

status=0
"$bin/TORV18" ${start:+"$start"} || status=$?
# One line under the last screen, short enough not to scroll more of it away.
again="cd $shown_run && $shown_bin/TORV18"
if [ $((${#again} + 44)) -lt 80 ]; then
    echo "Demo folder: $shown_run; start it again with: $again"
elif [ $((${#again} + 27)) -lt 80 ]; then
    echo "Start the demo again with: $again"
else
    echo "Start the demo again with:"
    echo "  cd $shown_run"
    echo "  $shown_bin/TORV18"
fi
exit "$status"
