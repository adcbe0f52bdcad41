#!/usr/bin/env bash
# Runs the viewer on the bundled sample schedules in a fresh working folder.
#   tools/demo.sh [BUILD_DIR]
# The folder (./demo-run, or DEMO_RUN_DIR) gets a copy of demo/, a CONFIG.TRV set to this
# computer's time zone and editor, and a frequency list built by KORVELIN; the viewer is
# then started there, since both programs look for their files in the current directory.
set -eu
build=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
case $build in
    /*) bin=$build ;;
    *) bin=$top/$build ;;
esac
run=${DEMO_RUN_DIR:-$top/demo-run}
if [ ! -x "$bin/TORV18" ]; then
    echo "No viewer at $bin/TORV18: build it first (make build)." >&2
    exit 1
fi

# Only an earlier demo folder (or an empty one) is cleared for the new run.
if [ -d "$run" ] && [ ! -f "$run/CONFIG.TRV" ] && [ -n "$(ls -A "$run")" ]; then
    echo "$run is not an earlier demo folder; not clearing it." >&2
    exit 1
fi
rm -rf "$run"
mkdir -p "$run"
cp "$top"/demo/CONFIG.TRV "$top"/demo/*.LOG "$run"/

# The offset the viewer wants: hours added to the local clock to get UTC, in at most
# three characters, since the viewer reads no more. Zones with a half or quarter hour
# get the nearest value that fits (UTC+5:30 becomes -5, half an hour off).
utc_offset() {
    local zone=$1 sign minutes
    sign=${zone:0:1}
    minutes=$((10#${zone:1:2} * 60 + 10#${zone:3:2}))
    [ "$sign" = "-" ] || minutes=$((-minutes))
    awk -v m="$minutes" 'BEGIN {
        for (k = -30; k <= 30; k++) {
            text = (k % 2 == 0) ? sprintf("%d", k / 2) : sprintf("%.1f", k / 2)
            if (length(text) > 3) continue
            d = k * 30 - m; if (d < 0) d = -d
            a = k < 0 ? -k : k
            if (best == "" || d < bestD || (d == bestD && a < bestA)) { best = text; bestD = d; bestA = a }
        }
        print best; exit (bestD != 0) }'
}

# The editor for Alt-F10: the user's own, else nano, else vi.
pick_editor() {
    local candidate
    for candidate in "${VISUAL:-}" "${EDITOR:-}" nano vi; do
        [ -n "$candidate" ] || continue
        if command -v "${candidate%% *}" >/dev/null 2>&1; then
            # Two blanks in a row would end the setting early.
            printf '%s\n' "$candidate" | tr -s ' '
            return
        fi
    done
    echo nano
}

# Puts a new value into the n-th setting line of CONFIG.TRV, keeping the remark after it.
set_setting() {
    local n=$1 value=$2 file=$run/CONFIG.TRV
    VALUE=$value awk -v n="$n" '
        { line = $0; sub(/\r$/, "", line) }
        line != "" && substr(line, 1, 1) != ":" && ++count == n {
            cut = index(line, "  ")
            remark = cut ? substr(line, cut + 2) : ""
            printf "%s  %s\r\n", ENVIRON["VALUE"], remark; next }
        { print }' "$file" >"$file.new"
    mv "$file.new" "$file"
}

label=$(date +%Z | cut -c1-3)
label=$(printf '%-3s' "$label")
zone=$(date +%z)
if offset=$(utc_offset "$zone"); then
    note=""
else
    note=" (the viewer reads no more than 3 characters, so this is the nearest it can take)"
fi
editor=$(pick_editor)
set_setting 1 "$label"
set_setting 2 "$offset"
set_setting 15 "$editor"
echo "Demo folder: $run"
echo "Time zone $label (UTC$zone): UTC offset $offset$note; editor: $editor"

# The builder may not be finished; the viewer runs without the list (its search says so).
cd "$run"
logs=(*.LOG)
if [ -x "$bin/KORVELIN" ] &&
    timeout 60 "$bin/KORVELIN" "${logs[@]}" </dev/null >KORVELIN.OUT 2>&1 &&
    [ -f KORVELIN.DAT ]; then
    echo "Frequency list KORVELIN.DAT built from ${logs[*]}"
else
    echo "Note: no frequency list was built (KORVELIN's output is in KORVELIN.OUT);" \
        "the viewer's frequency search will report KORVELIN.DAT missing."
fi
exec "$bin/TORV18"
