#!/usr/bin/env bash
# Without a usable terminal the program says so; the terminal is handed to a
# child program and taken back; a terminal made
# smaller than 80 x 25 gets a clear message and the page comes back when it
# grows again; every way of ending (SIGTERM, Ctrl-C, SIGHUP, exit() without
# stopping the terminal) restores the terminal, gives the right exit status
# and leaves the last screen visible.
set -u
keyshow=$1
name=restore
. "$(dirname "$0")/keyshow_lib.sh"

# Starts keyshow afresh (after the previous one has ended) and types "x".
start_keyshow() {
    tmx kill-server >/dev/null 2>&1
    rm -f "$work/status" "$work/stty" "$work/child-stty"
    # The shell survives the Ctrl-C that ends keyshow, to report on it.
    start_session "ulimit -c 0; trap : INT; KEYSHOW_CHILD='stty -a > $work/child-stty; echo child ran; sleep 0.5' $keyshow; \
echo \$? > $work/status; stty -a > $work/stty; sleep 60"
    wait_for "KEYSHOW"
    tmx send-keys -t main x
    wait_for "#01 120"
}

# Waits for the end, then checks the status $1 and the terminal.
check_end() {
    wait_for_file "$work/stty"
    [ "$(cat "$work/status")" = "$1" ] || fail "$2: exit status $(cat "$work/status"), not $1"
    check_restored
    screen_and_history | grep -qF "#01 120" || fail "$2: the last screen did not stay visible"
}

shown_pid() { screen | sed -n 's/^pid \([0-9]*\).*/\1/p'; }

# Without a terminal, or with a terminal type unknown to terminfo, the
# program says so and ends with status 1.
"$keyshow" </dev/null >/dev/null 2>"$work/err"
status=$?
[ $status = 1 ] || fail "without a terminal: exit status $status, not 1"
grep -qF "keyshow needs a terminal." "$work/err" || fail "without a terminal: $(cat "$work/err")"
start_session "TERM=no-such-terminal $keyshow 2>$work/err; echo \$? > $work/status; sleep 60"
wait_for_file "$work/status"
[ "$(cat "$work/status")" = 1 ] || fail "unknown terminal: exit status $(cat "$work/status"), not 1"
grep -qF 'keyshow cannot use the terminal type "no-such-terminal".' "$work/err" ||
    fail "unknown terminal: $(cat "$work/err")"
# A terminal type without cursor addressing is refused the same way.
tmx kill-server >/dev/null 2>&1
rm -f "$work/status" "$work/err"
start_session "TERM=dumb $keyshow 2>$work/err; echo \$? > $work/status; sleep 60"
wait_for_file "$work/status"
[ "$(cat "$work/status")" = 1 ] || fail "TERM=dumb: exit status $(cat "$work/status"), not 1"
grep -qF 'keyshow cannot use the terminal type "dumb".' "$work/err" || fail "TERM=dumb: $(cat "$work/err")"
screen | grep -qF "KEYSHOW" && fail "TERM=dumb: the program drew on the terminal"

# A child program gets the terminal in normal mode; afterwards the page is
# drawn again and keys are decoded as before.
start_keyshow
tmx send-keys -t main C-t
wait_for "child ran"
wait_for_file "$work/child-stty"
grep -qE "(^| )icanon( |$)" "$work/child-stty" || fail "the child got the terminal without canonical input"
grep -qE "(^| )echo( |$)" "$work/child-stty" || fail "the child got the terminal without echo"
wait_gone "child ran"
wait_for "#02 20"
tmx send-keys -t main F1
wait_for "#03 0,59"

tmx resize-window -t main -x 60 -y 20
wait_for "keyshow needs a terminal of at least 80 x 25 characters;"
wait_for "this one is 60 x 20."
tmx resize-window -t main -x 80 -y 25
wait_gone "needs a terminal"
wait_for "#03 0,59"

pid=$(shown_pid)
[ -n "$pid" ] || fail "no pid shown"
kill -TERM "$pid"
check_end 143 SIGTERM

start_keyshow
tmx send-keys -t main C-c
check_end 130 Ctrl-C

start_keyshow
pid=$(shown_pid)
kill -HUP "$pid"
check_end 129 SIGHUP

start_keyshow
tmx send-keys -t main C-e
check_end 3 "exit()"

# An abort, and an exception that nothing catches, restore the terminal
# and end with the status of an abort.
start_keyshow
tmx send-keys -t main C-a
check_end 134 "abort()"

start_keyshow
tmx send-keys -t main C-n
check_end 134 "an uncaught exception"
screen_and_history | grep -qF "std::bad_alloc" || fail "the uncaught exception was not reported"
echo "PASS"
