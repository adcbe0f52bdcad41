#!/usr/bin/env bash
# A full disk while the frequency list is written: the error line, one key,
# the end of the run; the old list stays as it was and no file is left over,
# not even while the key is awaited.
# Needs a small tmpfs, so root; skipped (77) otherwise.
set -eu
korvelin=$1
. "$(dirname "$0")/builder_lib.sh"
dir=$(mktemp -d /tmp/korvelin-e2e-XXXXXX)
mounted=0
cleanup() {
    stop_window
    cd /
    if [ $mounted -eq 1 ]; then
        # the window's processes may take a moment to leave the directory
        for ((i = 0; i < 30; i++)); do umount "$dir" 2>/dev/null && break; sleep 0.1; done
        mountpoint -q "$dir" && umount -l "$dir"
    fi
    rm -rf "$dir"
}
trap cleanup EXIT
# Room for the log file (about 45 KB), the old list and the temporary file
# (93 KB), not for the new list (42 KB) besides.
if ! mount -t tmpfs -o size=160k tmpfs "$dir" 2>/dev/null; then
    echo "SKIP: cannot mount a tmpfs"
    exit 77
fi
mounted=1
cd "$dir"
awk 'BEGIN { for (k = 1; k <= 3000; k++) printf "S%d\r\n%d\r\n~\r\n", k, 1000 + k; printf "=End=\r\n" }' >BIG.LOG
printf '9535  - Old Station\r\n\r\n\r\n' >KORVELIN.DAT
cp KORVELIN.DAT /tmp/korvelin-old-$$
trap 'cleanup; rm -f /tmp/korvelin-old-$$' EXIT

start_window "cd '$dir' && '$korvelin' BIG.LOG; echo rc=\$?; sleep 60"
wait_for "ERROR # 61 IN LINE #" 30
screen | tr -d "\n" | grep -oE "ERROR # 61 IN LINE # [0-9]+"
sleep 0.3
screen | grep -qF "Seconds" && fail "the run went on without a key"
# The half-written list is gone before the key is awaited: it would keep
# the disk full, and a signal there would leave it for ever.
ls | grep -q '^KORVELIN\.DAT\.' && fail "a half-written list stays while the key is awaited"
tmux -L "$sock" send-keys x
wait_for "rc=" 10
screen | grep -qF "rc=1" || fail "exit status"
screen | tr -d " \n" | grep -qF "Time-0minutesand" || fail "elapsed time after the key"
cmp KORVELIN.DAT /tmp/korvelin-old-$$ || fail "the old list changed"
[ "$(ls)" = "$(printf 'BIG.LOG\nKORVELIN.DAT')" ] || fail "files left over: $(ls)"
echo "PASS"
