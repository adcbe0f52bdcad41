#!/usr/bin/env bash
# tools/demo.sh with stand-in viewer and builder and the real importer: it must import the
# bundled list into a fresh working folder, with CONFIG.TRV set for the time zone and
# editor, build the frequency list from the schedule files in key order, start the viewer
# inside the folder and say where the folder is; a failing builder must not stop the demo.
#   demo_script.sh REPO_TOP PATH_TO_TORV_IMPORT
set -u
top=${1:?usage: demo_script.sh REPO_TOP PATH_TO_TORV_IMPORT}
importer=${2:?usage: demo_script.sh REPO_TOP PATH_TO_TORV_IMPORT}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Stand-ins: the viewer notes where it ran and on which file; the builder notes its
# arguments, or fails.
mkdir -p "$work/bin"
cat >"$work/bin/TORV18" <<'SCRIPT'
#!/bin/sh
pwd >VIEWER.RAN
echo "$*" >VIEWER.FILE
SCRIPT
cat >"$work/bin/KORVELIN" <<'SCRIPT'
#!/bin/sh
[ -n "${BUILDER_FAILS:-}" ] && exit 1
echo "$*" >KORVELIN.DAT
SCRIPT
chmod +x "$work/bin/TORV18" "$work/bin/KORVELIN"
ln -s "$importer" "$work/bin/torv-import"

# Every line that demo.sh printed fits the terminal's 80 columns.
check_lines() {
    local long
    long=$(awk 'length($0) > 80' "$work/out")
    [ -z "$long" ] || fail "$1: lines wider than 80 columns: $long"
}
# The last line (or the last two) says how to start the demo again; the command, run
# from where the demo was started, starts the viewer in the demo folder again.
check_again() { # label, demo folder, the folder the demo was started from
    local command
    command=$(sed -n 's/.*again with: //p' "$work/out")
    [ -n "$command" ] ||
        command=$(sed -n '/^Start the demo again with:$/,$s/^  //p' "$work/out" | paste -sd'&' | sed 's/&/ \&\& /')
    [[ $command == "cd "*" && "*TORV18 ]] || { fail "$1: no command to start it again: $(cat "$work/out")"; return; }
    rm -f "$2/VIEWER.RAN"
    (cd "$3" && bash -c "$command") || fail "$1: '$command' failed"
    [ "$(cat "$2/VIEWER.RAN" 2>/dev/null)" = "$(cd "$2" && pwd)" ] ||
        fail "$1: '$command' did not start the viewer in the demo folder"
}

# The n-th setting line of a CONFIG.TRV, without its line end.
setting() {
    awk -v n="$2" '{ sub(/\r$/, "") } $0 != "" && !/^:/ && ++count == n { print; exit }' "$1"
}
# The schedule files of the keys F1 to F10, in order.
key_files() {
    for k in 5 6 7 8 9 10 11 12 13 14; do setting "$1" "$k"; done |
        awk '{ cut = index($0, "  "); v = substr($0, 1, cut - 1) } v != "HELP" { print v }' |
        paste -sd' '
}

# The first two settings follow the computer's zone; the comment gives the
# number of its standard time.
label='TZ  time zone label: the zone'"'"'s own abbreviation'
offset='TZ  UTC from the time zone, daylight saving included'
# zone (POSIX TZ) | the comment's standard time and number
cases=(
    'UTC0|(UTC+0000) it is 0.'
    'PST8PDT|(UTC-0800) it is 8.'
    'CET-1CEST|(UTC+0100) it is -1.'
    'NST3:30|(UTC-0330) it is 3.5.'
    'IST-5:30|(UTC+0530) it is -5, the nearest that fits.'
    'NPT-5:45|(UTC+0545) it is -6, the nearest that fits.'
    'AEST-10|(UTC+1000) it is -10.'
)
for entry in "${cases[@]}"; do
    IFS='|' read -r zone standard <<<"$entry"
    run=$work/run-$zone
    if ! TZ=$zone DEMO_RUN_DIR=$run VISUAL='' EDITOR='cat  -n' \
        bash "$top/tools/demo.sh" "$work/bin" >"$work/out" 2>&1; then
        fail "$zone: demo.sh failed: $(cat "$work/out")"
        continue
    fi
    [ "$(cat "$run/VIEWER.RAN" 2>/dev/null)" = "$(cd "$run" && pwd)" ] ||
        fail "$zone: the viewer did not run inside the demo folder"
    [ "$(setting "$run/CONFIG.TRV" 1)" = "$label" ] ||
        fail "$zone: setting 1 is '$(setting "$run/CONFIG.TRV" 1)', not '$label'"
    [ "$(setting "$run/CONFIG.TRV" 2)" = "$offset" ] ||
        fail "$zone: setting 2 is '$(setting "$run/CONFIG.TRV" 2)', not '$offset'"
    grep -qF ":    this zone's standard time $standard" "$run/CONFIG.TRV" ||
        fail "$zone: the comment of setting 2 does not give $standard"
    [ "$(setting "$run/CONFIG.TRV" 15)" = "cat -n  editor program" ] ||
        fail "$zone: setting 15 is '$(setting "$run/CONFIG.TRV" 15)', not the editor"
    files=$(key_files "$run/CONFIG.TRV")
    [ -n "$files" ] || fail "$zone: CONFIG.TRV names no schedule file"
    for f in $files; do
        [ -f "$run/$f" ] || fail "$zone: $f is named in CONFIG.TRV but missing"
    done
    [ "$(cat "$run/KORVELIN.DAT" 2>/dev/null)" = "$files" ] ||
        fail "$zone: the builder was given '$(cat "$run/KORVELIN.DAT" 2>/dev/null)', not '$files'"
    grep -q "kept" "$run/IMPORT.OUT" || fail "$zone: no import summary in IMPORT.OUT"
    check_lines "$zone"
    check_again "$zone" "$run" "$work"
done

# From a folder far from the demo's and the programs', the line that says how to start
# the demo again still fits, and its command works from there.
deep=$work/a-folder-with-a-long-name/and-another-one-below-it/and-a-third-one-here
mkdir -p "$deep"
run=$work/run-far-away-from-where-the-demo-was-started
if (cd "$deep" && DEMO_RUN_DIR=$run bash "$top/tools/demo.sh" "$work/bin") >"$work/out" 2>&1; then
    check_lines "far away"
    check_again "far away" "$run" "$deep"
else
    fail "far away: demo.sh failed: $(cat "$work/out")"
fi

# The viewer starts on the file with the most broadcasts on the air at that half hour
# in the starting language (English, the language of most broadcasts): at 19:30 UTC
# 31M.LOG has three English ones, 49M.LOG two beside five in French, TROPICAL.LOG one;
# at 10:15 TROPICAL.LOG has six and the others none. The viewer takes UTC from the
# zone: a local clock of 20:30 an hour east of UTC is 19:30 UTC, and so are 01:00 the
# next day five and a half hours east and 16:00 three and a half hours west; 02:15 in
# Pacific standard time is 10:15 UTC. Frequencies of every band of the three files,
# and none at that hour, start the viewer on F1.
# The clock is set by a stand-in for date that reads the time NOW in the zone TZ. (The
# rows are on the air every day, whatever date torv-import takes as today.)
mkdir -p "$work/clock"
real_date=$(command -v date)
cat >"$work/clock/date" <<SCRIPT
#!/bin/sh
exec "$real_date" -d "\$NOW" "\$@"
SCRIPT
chmod +x "$work/clock/date"
list=$work/bands.csv
{
    echo 'kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;Remarks:135;P:35;Start:60;Stop:60;'
    echo '3200;1900-2000;;USA;Tropical One;E;NAm;;1;;'
    for k in 1 2 3 4 5 6; do echo "$((4800 + 10 * k));1000-1100;;USA;Tropical Morning $k;E;NAm;;1;;"; done
    for k in 1 2; do echo "$((6000 + 10 * k));1900-2000;;USA;Fortynine $k;E;NAm;;1;;"; done
    for k in 1 2 3 4 5; do echo "$((6100 + 10 * k));1900-2000;;F;Quarante-neuf $k;F;Eu;;1;;"; done
    for k in 1 2 3; do echo "$((9500 + 10 * k));1900-2000;;USA;Thirtyone $k;E;NAm;;1;;"; done
} >"$list"
# zone | local clock | the file the viewer is to start on
starts=(
    'UTC0|2024-11-20 19:30:05|31M.LOG'
    'UTC0|2024-11-20 19:59:59|31M.LOG'
    'UTC0|2024-11-20 10:15:00|TROPICAL.LOG'
    'CET-1|2024-11-20 20:30:00|31M.LOG'
    'IST-5:30|2024-11-21 01:00:00|31M.LOG'
    'NST3:30|2024-11-20 16:00:00|31M.LOG'
    'PST8PDT|2024-11-20 02:15:00|TROPICAL.LOG'
    'UTC0|2024-11-20 03:00:00|'
)
for entry in "${starts[@]}"; do
    IFS='|' read -r zone clock expected <<<"$entry"
    run=$work/run-start
    status=0
    TZ=$zone NOW=$clock DEMO_LIST=$list DEMO_RUN_DIR=$run PATH=$work/clock:$PATH \
        bash "$top/tools/demo.sh" "$work/bin" >"$work/out" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        fail "$zone $clock: demo.sh failed: $(cat "$work/out")"
        continue
    fi
    [ "$(setting "$run/CONFIG.TRV" 4)" = "E  starting language" ] ||
        fail "$zone $clock: the demo does not start in English: $(setting "$run/CONFIG.TRV" 4)"
    [ "$(cat "$run/VIEWER.FILE")" = "$expected" ] ||
        fail "$zone $clock: the viewer started on '$(cat "$run/VIEWER.FILE")', not '$expected'"
done

# A builder that fails leaves a note, and the viewer still starts.
run=$work/run-failing
if BUILDER_FAILS=1 DEMO_RUN_DIR=$run bash "$top/tools/demo.sh" "$work/bin" >"$work/out" 2>&1; then
    grep -q "no frequency list was built" "$work/out" || fail "failing builder: no note"
    check_lines "failing builder"
    [ -f "$run/VIEWER.RAN" ] || fail "failing builder: the viewer did not start"
else
    fail "failing builder: demo.sh failed: $(cat "$work/out")"
fi

# A second run replaces the earlier demo folder.
if ! DEMO_RUN_DIR=$run bash "$top/tools/demo.sh" "$work/bin" >"$work/out" 2>&1; then
    fail "second run: demo.sh failed: $(cat "$work/out")"
fi

# A list that cannot be imported stops the demo with the importer's message.
echo "not a list" >"$work/bad.csv"
if DEMO_LIST=$work/bad.csv DEMO_RUN_DIR=$work/run-bad bash "$top/tools/demo.sh" "$work/bin" \
    >"$work/out" 2>&1; then
    fail "bad list: demo.sh succeeded"
fi
grep -q "not an EiBi schedule list" "$work/out" || fail "bad list: no message: $(cat "$work/out")"
[ ! -f "$work/run-bad/VIEWER.RAN" ] || fail "bad list: the viewer started"

# A folder that is not an earlier demo folder is left alone.
mkdir -p "$work/keep" && echo precious >"$work/keep/NOTES.TXT"
if DEMO_RUN_DIR=$work/keep bash "$top/tools/demo.sh" "$work/bin" >"$work/out" 2>&1; then
    fail "foreign folder: demo.sh succeeded"
fi
[ -f "$work/keep/NOTES.TXT" ] || fail "foreign folder: its files were removed"

# Without a viewer the script says so and fails.
rm "$work/bin/TORV18"
if DEMO_RUN_DIR=$work/run-none bash "$top/tools/demo.sh" "$work/bin" >"$work/out" 2>&1; then
    fail "missing viewer: demo.sh succeeded"
fi
grep -q "build it first" "$work/out" || fail "missing viewer: no message"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "demo.sh imported the real list and prepared ${#cases[@]} time zones correctly"
