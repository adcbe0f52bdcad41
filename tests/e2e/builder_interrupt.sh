#!/usr/bin/env bash
# A general error waits for one key with the terminal in raw mode. Each way
# of ending the builder there (Ctrl-C, Ctrl-\, SIGTERM, SIGHUP) ends it by
# that signal and leaves the terminal as it was (echo and line editing
# back) and the old list untouched. With the screen sent to a file, the
# error waits for no key at all.
set -eu
korvelin=$(realpath "$1")
. "$(dirname "$0")/builder_lib.sh"
dir=$(mktemp -d /tmp/korvelin-e2e-XXXXXX)
trap 'stop_window; rm -rf "$dir"' EXIT
cd "$dir"
printf 'Radio\r\n9535\r\n~\r\n=End=\r\n' >A.LOG
printf '9535  - Old Station\r\n\r\n\r\n' >KORVELIN.DAT
cp KORVELIN.DAT old.list
mkdir 'TEMP.$$$' # the temporary file cannot be made

# The shell around the builder traps the signals so that it lives on to
# report the status and the terminal modes.
cat >run.sh <<END
trap ':' INT QUIT TERM HUP
bash -c 'echo \$\$ >builder.pid; exec "\$0" A.LOG' '$korvelin'
echo rc=\$?
stty -a | tr ' ' '\\n' | grep -xE -- '-?(echo|icanon)' | tr '\\n' ' '
echo
sleep 60
END


# how: a key for send-keys, or kill:SIGNAL
row=0
while IFS='|' read -r name how status; do
    row=$((row + 1))
    sock="korvelin-$$-$row" # a server of its own: the last one may still be going
    start_window "cd '$dir' && bash run.sh"
    wait_for "ERROR # 70 IN LINE # 190"
    sleep 0.3
    case $how in
    kill:*) kill -"${how#kill:}" "$(cat builder.pid)" ;;
    *) tmux -L "$sock" send-keys "$how" ;;
    esac
    wait_for "rc="
    screen | grep -qF "rc=$status" || fail "$name: not ended with status $status"
    screen | grep -qF "Seconds" && fail "$name: the run went on to its end"
    screen | grep -qxF "icanon echo" || fail "$name: terminal modes not restored"
    cmp -s KORVELIN.DAT old.list || fail "$name: the old list changed"
    rm builder.pid
    [ "$(ls -A | tr '\n' ' ')" = 'A.LOG KORVELIN.DAT TEMP.$$$ old.list run.sh ' ] ||
        fail "$name: files left: $(ls -A)"
    stop_window
    echo "ok: $name"
done <<'ROWS'
Ctrl-C at the key wait|C-c|130
Ctrl-\ at the key wait|C-\|131
SIGTERM at the key wait|kill:TERM|143
SIGHUP at the key wait|kill:HUP|129
ROWS

# The error line in a file and the keyboard on the terminal: no key is
# awaited, since nobody sees the line.
sock="korvelin-$$-file"
start_window "cd '$dir' && '$korvelin' A.LOG >screen.txt; echo rc=\$?; sleep 60"
wait_for "rc="
screen | grep -qF "rc=1" || fail "the run did not end with status 1"
grep -qF "ERROR # 70 IN LINE # 190" screen.txt || fail "the error line is not in the file"
stop_window
echo "PASS"
