#!/usr/bin/env bash
# A general error waits for one key with the terminal in raw mode; Ctrl-C
# there ends the builder and leaves the terminal as it was (echo and line
# editing back, colours reset).
set -eu
korvelin=$1
. "$(dirname "$0")/builder_lib.sh"
dir=$(mktemp -d /tmp/korvelin-e2e-XXXXXX)
trap 'stop_window; rm -rf "$dir"' EXIT
cd "$dir"
printf 'Radio\r\n9535\r\n~\r\n=End=\r\n' >A.LOG
mkdir 'TEMP.$$$' # the temporary file cannot be made

# The shell around the builder traps SIGINT so that it lives on to report.
cat >run.sh <<END
trap ':' INT
'$korvelin' A.LOG
echo rc=\$?
stty -a | tr ' ' '\\n' | grep -xE -- '-?(echo|icanon)' | tr '\\n' ' '
echo
sleep 60
END
start_window "cd '$dir' && bash run.sh"
wait_for "ERROR # 70 IN LINE # 190"
sleep 0.3
tmux -L "$sock" send-keys C-c
wait_for "rc="
screen | grep -qF "rc=130" || fail "Ctrl-C did not end the builder"
screen | grep -qF "Seconds" && fail "the run went on to its end"
screen | grep -qxF "icanon echo" || fail "terminal modes not restored"
echo "PASS"
