#!/usr/bin/env bash
# The sample-data check must reject broken copies of the samples: each case below breaks
# one rule in a fresh copy of demo/ and expects demo_files.sh to fail on it.
set -u
demo=${1:?usage: demo_files_broken.sh DEMO_FOLDER}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name | file | awk program that prints the broken file (lines keep their CR)
cases=(
    'config with LF line ends|CONFIG.TRV|{ sub(/\r$/, ""); print }'
    'config whose 42nd setting is its last line|CONFIG.TRV|{ print } /^Z=/ { exit }'
    'setting without two blanks|CONFIG.TRV|/^E  starting/ { sub(/^E  /, "E ") } { print }'
    'function key in small letters|CONFIG.TRV|/^HELP  F4/ { sub(/^HELP/, "help") } { print }'
    'F1 naming a missing file|CONFIG.TRV|{ sub(/^WORLD\.LOG/, "WORLDS.LOG"); print }'
    'language lines out of order|CONFIG.TRV|{ sub(/^B=Bengali/, "C=Bengali"); print }'
    'starting language not a capital|CONFIG.TRV|{ sub(/^E  starting/, "e  starting"); print }'
    'schedule without =End=|WORLD.LOG|{ lines[NR] = $0 } END { for (i = 1; i < NR; i++) print lines[i] }'
    'schedule with LF line ends|EUROPE.LOG|{ sub(/\r$/, ""); print }'
    'mark in a separator column|EUROPE.LOG|/^[0-9]/ && !done { $0 = substr($0, 1, 9) "E" substr($0, 11); done = 1 } { print }'
    'small letter as a mark|TROPICAL.LOG|/^[0-9]/ && !done { $0 = substr($0, 1, 7) "e" substr($0, 9); done = 1 } { print }'
    'block end line missing|WORLD.LOG|/^~/ && !done { done = 1; next } { print }'
    'frequency line outside a block|EUROPE.LOG|/^~/ && !done { print; print "6005   EE\r"; done = 1; next } { print }'
    'frequency field not a number|WORLD.LOG|/^[0-9]/ && !done { $0 = "9x" substr($0, 3); done = 1 } { print }'
    'frequency line too long|WORLD.LOG|/^[0-9]/ && !done { sub(/\r$/, " EE\r"); done = 1 } { print }'
    'F1 schedule with too few English broadcasts|WORLD.LOG|/^[0-9]/ { $0 = substr($0, 1, 7) gensub_E(substr($0, 8)) } { print } function gensub_E(t) { gsub(/E/, ".", t); return t }'
    'F1 schedule with more than 120 stations on the air|WORLD.LOG|/^[0-9]/ { t = substr($0, 8); gsub(/\./, "E", t); $0 = substr($0, 1, 7) t } { print }'
)

failures=0
# The untouched samples pass, so every rejection below is the case's own doing.
if ! bash "$here/demo_files.sh" "$demo" >/dev/null; then
    echo "FAIL: the untouched samples are rejected"
    exit 1
fi
for entry in "${cases[@]}"; do
    name=${entry%%|*}
    rest=${entry#*|}
    file=${rest%%|*}
    program=${rest#*|}
    copy=$work/copy
    rm -rf "$copy"
    cp -r "$demo" "$copy"
    awk "$program" "$demo/$file" >"$copy/$file" || { echo "FAIL: $name: the case does not run"; failures=$((failures + 1)); continue; }
    if cmp -s "$demo/$file" "$copy/$file"; then
        echo "FAIL: $name: the case changed nothing"
        failures=$((failures + 1))
    elif bash "$here/demo_files.sh" "$copy" >"$work/out" 2>&1; then
        echo "FAIL: $name: accepted"
        failures=$((failures + 1))
    else
        echo "ok: $name: $(grep -m1 FAULT "$work/out")"
    fi
done
[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "all ${#cases[@]} broken copies rejected"
