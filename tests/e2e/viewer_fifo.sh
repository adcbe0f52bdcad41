#!/usr/bin/env bash
# A schedule file that is a FIFO, in a real terminal: the viewer neither
# waits at its open nor shows a blank screen; it reports the file as not
# found, as it does a missing one, and ends after the key.
#   viewer_fifo.sh PATH_TO_TORV18
set -u
viewer=$(realpath "${1:?usage: viewer_fifo.sh PATH_TO_TORV18}")
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed"; exit 77; }
export LANG=C.UTF-8 LC_ALL=C.UTF-8
socket="torv-viewer-fifo-$$"
work=$(mktemp -d)
tmx() { tmux -u -L "$socket" -f /dev/null "$@"; }
trap 'tmx kill-server >/dev/null 2>&1; rm -rf "$work"' EXIT
screen() { tmx capture-pane -p -t main; }
fail() {
    echo "FAIL: $*"
    screen
    exit 1
}

{
    printf '%s\n' "UTC  zone" "0  offset" "10  blank delay" "E  language" "ASIA.LOG  F1"
    for k in 2 3 4 5 6 7 8 9 10; do echo "F$k.LOG  F$k"; done
    printf '%s\n' "vi  editor" "+1  arguments"
    for l in A B C D E F G H I J K L M N O P Q R S T U V W X Y Z; do echo "$l-Lang$l  "; done
    echo ": end"
} | sed 's/$/\r/' >"$work/CONFIG.TRV"
mkfifo "$work/ASIA.LOG"

tmx start-server \; set -g remain-on-exit on \; \
    new-session -d -x 80 -y 25 -s main "cd '$work' && '$viewer'; echo \$? >'$work/status'"
for _ in $(seq 100); do
    screen | grep -qF "File ASIA.LOG  Not found" && break
    sleep 0.1
done
screen | grep -qF "File ASIA.LOG  Not found" || fail "the FIFO was not reported as not found"
for i in $(seq 0 99); do
    [ $((i % 10)) -eq 0 ] && tmx send-keys -t main x
    [ -s "$work/status" ] && break
    sleep 0.1
done
[ -s "$work/status" ] || fail "the viewer did not end"
[ "$(cat "$work/status")" = 1 ] || fail "the viewer ended with status $(cat "$work/status")"
echo "ok"
