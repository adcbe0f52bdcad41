#!/usr/bin/env bash
# The radio in a real terminal, against a real rigctld with Hamlib's dummy
# radio on a free local port: the frequency search tunes it (read back with
# rigctl), a frequency set with rigctl shows on the status line, ] and [ tune
# through the schedule, and rigctld ended and started again while the viewer
# runs.
#   viewer_radio.sh PATH_TO_TORV18
set -u
viewer=${1:?usage: viewer_radio.sh PATH_TO_TORV18}
name=viewer-radio
for tool in rigctld rigctl; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool (libhamlib-utils) is not installed"; exit 77; }
done
. "$(dirname "$0")/excursion_lib.sh"

rigctld_pid=""
stop_rigctld() {
    if [ -n "$rigctld_pid" ]; then
        kill "$rigctld_pid" 2>/dev/null
        wait "$rigctld_pid" 2>/dev/null
        rigctld_pid=""
    fi
}
trap 'stop_rigctld; cleanup' EXIT

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
port=""
for _ in $(seq 50); do
    candidate=$((20000 + RANDOM % 40000))
    if ! listening "$candidate"; then port=$candidate; break; fi
done
[ -n "$port" ] || fail "no free local port found"

start_rigctld() {
    rigctld -m 1 -T 127.0.0.1 -t "$port" >/dev/null 2>&1 &
    rigctld_pid=$!
    wait_until "rigctld never listened on port $port" listening "$port"
}
radio_frequency() { rigctl -m 2 -r "127.0.0.1:$port" f 2>/dev/null; }
radio_on() { [ "$(radio_frequency)" = "$1" ]; }
tune_by_rigctl() { rigctl -m 2 -r "127.0.0.1:$port" F "$1" >/dev/null 2>&1 || fail "rigctl could not set $1"; }

# A TORV_RIG that cannot be read is refused before the screen is taken.
refusal=$(TORV_RIG=localhost "$viewer" 2>&1 </dev/null)
status=$?
[ "$status" = 1 ] || fail "TORV_RIG=localhost: exit status $status"
[ "$refusal" = "TORV18: TORV_RIG 'localhost' is neither HOST:PORT nor MODEL:DEVICE[:SPEED]" ] ||
    fail "TORV_RIG=localhost: '$refusal'"

write_config
write_example_schedule
write_example_list
start_rigctld
start_viewer "TORV_RIG=127.0.0.1:$port"

# The search's Enter tunes the radio; the box shows as without a radio.
keys 9 5 3 5 Enter
wait_for_row 7 "9535  - Radio Example"
wait_until "the radio was not tuned to 9535 kHz" radio_on 9535000
keys x
wait_gone 7 "9535  - Radio Example"
wait_for_row 24 "9535 kHz: Radio Example"

# Turned with rigctl: the status line follows within a second or so.
tune_by_rigctl 11720000
wait_for_row 24 "11720 kHz: Radio Example"
tune_by_rigctl 6000000
wait_for_row 24 "F1 - ASIA.LOG"

# ] and [ through the schedule's two frequencies, wrapping round.
settle
keys ']'
wait_for_row 24 "9535 kHz: Radio Example"
wait_until "] did not tune to 9535 kHz" radio_on 9535000
settle
keys ']'
wait_for_row 24 "11720 kHz: Radio Example"
wait_until "] did not tune to 11720 kHz" radio_on 11720000
settle
keys ']'
wait_for_row 24 "9535 kHz: Radio Example"
settle
keys '['
wait_for_row 24 "11720 kHz: Radio Example"
wait_until "[ did not tune to 11720 kHz" radio_on 11720000

# rigctld ends: the viewer says so for a few seconds and goes on; keys work.
stop_rigctld
wait_for_row 24 "No radio at 127.0.0.1:$port: "
keys Right
wait_for_row 24 "+ .5 hour"
tries=300 wait_for_row 24 "F1 - ASIA.LOG"
keys Home
wait_for_row 24 "1330 hours UTC"

# rigctld again: found again within the ten seconds of a quiet retry.
start_rigctld
tune_by_rigctl 9535000
tries=300 wait_for_row 24 "9535 kHz: Radio Example"
end_viewer
echo "ok"
