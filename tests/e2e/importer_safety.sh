#!/usr/bin/env bash
# torv-import puts its files in place safely, on a slow disk that logs what it
# does and on one that fails reads (preloaded libraries): every file synced before it takes its name
# and the folder after the last; a read error of the list ends the run with
# nothing written; an interrupt or a termination while the files are written
# leaves the old set, one while they take their names leaves the new set
# whole, and an abort leaves no file written beside its name either; a folder
# that takes CONFIG.TRV's place meanwhile is reported with
# the files that did change. No temporary file is ever left.
#   importer_safety.sh TORV_IMPORT SLOW_DISK_LIBRARY FAILING_READ_LIBRARY LIST.csv
set -u
usage="usage: importer_safety.sh TORV_IMPORT SLOW_DISK_LIBRARY FAILING_READ_LIBRARY LIST.csv"
importer=$(realpath "${1:?$usage}")
slow=$(realpath "${2:?$usage}")
failingRead=$(realpath "${3:?$usage}")
list=$(realpath "${4:?$usage}")
export LC_ALL=C.UTF-8 TZ=UTC
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The files that stand beside their names while they are written.
temporaries() { ls "$1" 2>/dev/null | grep -E '\.[A-Za-z0-9]{6}$'; }
# Each file of a folder with its checksum, the "Made by" line left out (two
# imports may lie on either side of a minute's end).
sums() {
    (cd "$1" && for f in *; do
        echo "$f $(grep -av '^: Made by torv-import ' "$f" | cksum)"
    done)
}
# Waits until the command succeeds, for at most ten seconds.
waitFor() {
    for _ in $(seq 200); do
        eval "$1" && return 0
        sleep 0.05
    done
    return 1
}
# The import that the runs below replace: the tropical bands and 49 m. The
# new one holds 31 m alone.
oldImport() { rm -rf "$1" && "$importer" --khz 5000-6000 "$list" "$1" >/dev/null 2>&1; }
"$importer" --khz 9000-9100 "$list" NEW >/dev/null 2>&1 || fail "the plain import failed"
newSums=$(sums NEW)

# Every file is synced before it takes its name, the folder after the last.
IO_LOG="$work/io.log" LD_PRELOAD="$slow" "$importer" "$list" SYNCED >out 2>&1 ||
    fail "an import failed: $(cat out)"
verdict=$(awk -v work="$work" -v files="$(ls SYNCED | wc -l)" '
    $1 == "fsync" { synced[$2] = 1; if (renames == files) folder = ($2 == work "/SYNCED") }
    $1 == "rename" {
        from = $2 ~ /^\// ? $2 : work "/" $2
        if (!(from in synced)) { print "renamed unsynced: " $2; bad = 1 }
        renames++
    }
    END {
        if (renames != files) print "renames: " renames + 0 " for " files " files"
        else if (!folder) print "the folder is not synced after the last rename"
        else if (!bad) print "ok"
    }' io.log)
[ "$verdict" = ok ] || { fail "syncs: $verdict"; sed 's/^/    /' io.log; }

# A read error of the list: the run ends naming the file and the reason, with
# nothing written.
for from in 0 65536 400000; do
    FAILED_READ_NAME=$(basename "$list") FAILED_READ_AFTER=$from LD_PRELOAD="$failingRead" \
        "$importer" "$list" "READ$from" >out 2>&1
    status=$?
    [ $status -eq 1 ] || fail "a read error from byte $from: status $status"
    grep -qxF "torv-import: cannot read $list: Input/output error; no file was written" out ||
        fail "a read error from byte $from says: $(cat out)"
    [ ! -e "READ$from" ] || fail "a read error from byte $from wrote: $(ls "READ$from")"
done

# Starts the import that replaces the old one in the background, as a job of
# an interactive shell, which gets the signals a terminal sends.
startReplacing() { # folder, then environment settings
    local folder=$1
    shift
    set -m
    env "$@" LD_PRELOAD="$slow" "$importer" --force --khz 9000-9100 "$list" "$folder" \
        >out 2>&1 &
    run=$!
    set +m
}

# A signal while the files are written and synced: the old set stays. An
# abort (an exception that nothing catches) removes the files written so far
# as well.
ulimit -c 0
for signal in INT TERM HUP ABRT; do
    oldImport SIGNALLED
    before=$(sums SIGNALLED)
    startReplacing SIGNALLED SYNC_DELAY_MS=400
    waitFor '[ -n "$(temporaries SIGNALLED)" ]' || fail "SIG$signal: no file was seen being written"
    kill -"$signal" "$run"
    wait "$run"
    status=$?
    [ $status -eq $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal while writing: status $status"
    [ "$(sums SIGNALLED)" = "$before" ] ||
        fail "SIG$signal while writing changed the old set: $(ls SIGNALLED)"
    [ -z "$(temporaries SIGNALLED)" ] || fail "SIG$signal while writing left $(temporaries SIGNALLED)"
done

# A signal while the files take their names: it waits until the whole new
# set is in place (and the old import's files are gone), then ends the run.
for signal in TERM INT; do
    oldImport RENAMING
    rm -f io.log
    startReplacing RENAMING RENAME_DELAY_MS=300 IO_LOG="$work/io.log"
    waitFor 'grep -q "^rename" io.log 2>/dev/null' || fail "SIG$signal: no rename was seen"
    kill -"$signal" "$run"
    wait "$run"
    status=$?
    [ $status -eq $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal while renaming: status $status"
    [ "$(sums RENAMING)" = "$newSums" ] ||
        fail "SIG$signal while renaming left a mixed set: $(ls RENAMING)"
    [ -z "$(temporaries RENAMING)" ] || fail "SIG$signal while renaming left $(temporaries RENAMING)"
done

# A folder takes CONFIG.TRV's place while the files are synced: the rename
# fails part-way, and the message names the files that did change.
oldImport PARTWAY
startReplacing PARTWAY SYNC_DELAY_MS=300
waitFor '[ -n "$(temporaries PARTWAY)" ]' || fail "part-way: no file was seen being written"
rm PARTWAY/CONFIG.TRV && mkdir PARTWAY/CONFIG.TRV
wait "$run"
status=$?
[ $status -eq 1 ] || fail "part-way: status $status"
grep -qxF "torv-import: cannot put PARTWAY/CONFIG.TRV in place: Is a directory; these files were replaced already: PARTWAY/31M.LOG; the others were left as they were" out ||
    fail "part-way says: $(cat out)"
[ -z "$(temporaries PARTWAY)" ] || fail "part-way left $(temporaries PARTWAY)"
[ "$(ls PARTWAY | tr '\n' ' ')" = "31M.LOG 49M.LOG CONFIG.TRV TROPICAL.LOG " ] ||
    fail "part-way left: $(ls PARTWAY)"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "ok"
