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

# Stand-ins: the viewer notes where it ran; the builder notes its arguments, or fails.
mkdir -p "$work/bin"
cat >"$work/bin/TORV18" <<'SCRIPT'
#!/bin/sh
pwd >VIEWER.RAN
SCRIPT
cat >"$work/bin/KORVELIN" <<'SCRIPT'
#!/bin/sh
[ -n "${BUILDER_FAILS:-}" ] && exit 1
echo "$*" >KORVELIN.DAT
SCRIPT
chmod +x "$work/bin/TORV18" "$work/bin/KORVELIN"
ln -s "$importer" "$work/bin/torv-import"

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
    [ "$(grep -c "start it again with: cd $run && $work/bin/TORV18$" "$work/out")" = 1 ] ||
        fail "$zone: no line saying where the folder is and how to start it again: $(cat "$work/out")"
done

# A builder that fails leaves a note, and the viewer still starts.
run=$work/run-failing
if BUILDER_FAILS=1 DEMO_RUN_DIR=$run bash "$top/tools/demo.sh" "$work/bin" >"$work/out" 2>&1; then
    grep -q "no frequency list was built" "$work/out" || fail "failing builder: no note"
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
