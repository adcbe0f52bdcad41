#!/usr/bin/env bash
# A whole builder run in a terminal: two schedule files (one named in small
# letters), the screen stream with its colours, the frequency list, the
# temporary file gone and exit status 0; then a run that waits for another.
fake_clock="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/fake_clock.sh"
set -eu
korvelin=$1
. "$(dirname "$0")/builder_lib.sh"
dir=$(mktemp -d /tmp/korvelin-e2e-XXXXXX)
trap 'stop_window; rm -rf "$dir"' EXIT
cd "$dir"
printf ':A schedule\r\nRadio Example\r\n9535   EE                                     XX\r\n11720                                          E FF\r\n~\r\n=End=\r\n' >a.log
printf 'Sample Service\r\n9535  \r\n~\r\nRadio Example\r\n9535\r\n~\r\n=End=\r\n' >B.LOG
printf 'an old list\r\n' >KORVELIN.DAT

start_window "cd '$dir' && '$fake_clock' '2024-03-15 10:59:50' '$korvelin' a.log b.log; echo rc=\$?; sleep 60"
wait_for "rc="
screen | grep -qF "rc=0" || fail "exit status"
screen | grep -qF "READING -  A.LOG" || fail "first heading"
screen | grep -qF "WRITING -  KORVELIN.DAT" || fail "writing heading"
screen | tr -d " \n" | grep -qF "Time-0minutesand0Seconds" || fail "elapsed time"
# Headings blink in red on blue, echoes in white.
tmux -L "$sock" capture-pane -p -e | grep -q $'\e\\[5m\e\\[31m\e\\[44mREADING -  A.LOG' || fail "heading colours"
tmux -L "$sock" capture-pane -p -e | grep -q $'\e\\[37m9535  - Radio Example' || fail "echo colours"

printf '9535  - Radio Example\r\n9535  - Sample Service\r\n11720 - Radio Example\r\n\r\n\r\n' >expected
cmp KORVELIN.DAT expected || fail "frequency list"
[ ! -e 'TEMP.$$$' ] || fail "temporary file left"

# A run started while another holds the folder says on its screen that it
# waits, makes nothing meanwhile, and runs once the folder is free.
stop_window
printf 'an old list\r\n' >KORVELIN.DAT
flock . sleep 1.5 &
holder=$!
sleep 0.2
start_window "cd '$dir' && '$korvelin' a.log b.log; echo rc=\$?; sleep 60"
wait_for "Waiting for another KORVELIN run in this folder......"
screen | grep -qF "rc=" && fail "the run did not wait"
[ "$(ls)" = "$(printf 'B.LOG\nKORVELIN.DAT\na.log\nexpected')" ] || fail "files made while waiting: $(ls)"
wait $holder
wait_for "rc="
screen | grep -qF "rc=0" || fail "exit status after the wait"
cmp KORVELIN.DAT expected || fail "frequency list after the wait"
echo "PASS"
