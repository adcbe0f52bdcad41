#!/usr/bin/env bash
# A terminal made smaller than 80 x 25 gets a clear message and the page comes back when it grows again; SIGTERM ends
# the program with the signal's status, the terminal restored and the last
# screen still visible.
set -u
keyshow=$1
name=restore
. "$(dirname "$0")/keyshow_lib.sh"

start_session "$keyshow; echo \$? > $work/status; stty -a > $work/stty; sleep 60"
wait_for "KEYSHOW"
tmx send-keys -t main x
wait_for "#01 120"

tmx resize-window -t main -x 60 -y 20
wait_for "keyshow needs a terminal of at least 80 x 25 characters;"
wait_for "this one is 60 x 20."
tmx resize-window -t main -x 80 -y 25
wait_for "#01 120"
screen | grep -qF "needs a terminal" && fail "the message stayed after the terminal grew"

pid=$(screen | sed -n 's/^pid \([0-9]*\).*/\1/p')
[ -n "$pid" ] || fail "no pid shown"
kill -TERM "$pid"
wait_for_file "$work/stty"
[ "$(cat "$work/status")" = 143 ] || fail "exit status $(cat "$work/status"), not 143 (SIGTERM)"
check_restored
screen | grep -qF "#01 120" || fail "the last screen did not stay visible"
echo "PASS"
