#!/usr/bin/env bash
# The options every program takes: --version in the GNU form (the program, the package
# and its version, the copyright holder, the licence) and --help, both exiting 0 with
# every line within 80 columns.
#   standard_options.sh VERSION PROGRAM...
# Each PROGRAM is the path of a built program; VERSION the package's version.
set -u
version=${1:?usage: standard_options.sh VERSION PROGRAM...}
shift
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for program in "$@"; do
    name=$(basename "$program")
    for option in --version --help; do
        "$program" "$option" >"$work/out" 2>"$work/err" || fail "$name $option exits $?"
        [ -s "$work/err" ] && fail "$name $option writes to standard error: $(cat "$work/err")"
        long=$(awk 'length($0) > 80' "$work/out")
        [ -z "$long" ] || fail "$name $option: lines wider than 80 columns: $long"
    done
    "$program" --version >"$work/out" 2>&1
    [ "$(head -1 "$work/out")" = "$name (torv) $version" ] ||
        fail "$name --version begins '$(head -1 "$work/out")', not '$name (torv) $version'"
    grep -qx "Copyright (C) [0-9]\{4\}\(-[0-9]\{4\}\)\? The TORV authors\." "$work/out" ||
        fail "$name --version has no copyright line: $(cat "$work/out")"
    grep -q "^License MIT" "$work/out" || fail "$name --version names no licence: $(cat "$work/out")"
done

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "$*: --version in the GNU form and --help, within 80 columns"
