#!/usr/bin/env bash
# The fake clock and what libfaketime leaves behind: a program that gets the
# process id of an earlier one ended by a signal still starts on the fake
# clock, and a test's programs ended by a signal leave nothing at its end.
#   fake_clock_leftovers.sh
set -u
here=$(cd "$(dirname "$0")" && pwd)
fake_clock="$here/fake_clock.sh"
[ -d /dev/shm ] || { echo "no /dev/shm"; exit 77; }
probe=$(TZ=UTC "$fake_clock" '2024-03-15 13:30:05' date +%Y 2>&1)
[ "$probe" = 2024 ] || { echo "libfaketime does not fake the clock here: $probe"; exit 77; }
work=$(mktemp -d)
. "$here/clock_lib.sh"
trap 'remove_clock_leftovers; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
leftovers_of() { ls /dev/shm 2>/dev/null | grep -E "^(faketime_shm|sem\.faketime_sem)_$1\$"; }

# A leftover bearing the process id that the program gets: this shell's, which
# exec hands on to fake_clock.sh and then to the program.
out=$(TZ=UTC bash -c ': >"/dev/shm/faketime_shm_$$"; exec "$1" "2024-03-15 13:30:05" date +%Y' \
    _ "$fake_clock" 2>&1)
[ "$out" = 2024 ] || fail "a program with the process id of a leftover: $out"

# Programs of the test killed by a signal: their pair stays until the end.
pids=()
for _ in 1 2 3; do
    TZ=UTC "$fake_clock" '2024-03-15 13:30:05' sleep 30 &
    pids+=("$!")
done
for pid in "${pids[@]}"; do
    for _ in $(seq 100); do [ -n "$(leftovers_of "$pid")" ] && break; sleep 0.02; done
done
kill -KILL "${pids[@]}"
wait "${pids[@]}" 2>/dev/null
left=0
for pid in "${pids[@]}"; do [ -n "$(leftovers_of "$pid")" ] && left=$((left + 1)); done
[ "$left" -eq 3 ] || fail "only $left of 3 killed programs left their pair (nothing to remove?)"
for pid in "${pids[@]}"; do
    grep -qx "$pid" "$FAKE_CLOCK_PIDS" || fail "$pid is not among the process ids written"
done
remove_clock_leftovers
for pid in "${pids[@]}"; do
    [ -z "$(leftovers_of "$pid")" ] || fail "left behind by $pid: $(leftovers_of "$pid")"
done

[ "$failures" -eq 0 ] && echo PASS
exit $((failures > 0))
