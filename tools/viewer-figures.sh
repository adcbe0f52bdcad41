#!/usr/bin/env bash
# Figures of the real viewer in a real terminal (tmux, 80 x 25):
#  - idle: over 30 s of waiting for a key, the wake-ups (voluntary context
#    switches), the processor time and the bytes sent to the terminal, beside
#    the same figures of `watch -n1 date` in a pane of the same size;
#  - key latency: from send-keys to the changed screen in capture-pane, less
#    the capture's own time, for a letter, a time step, PgDn, a function key
#    that loads a 20,000-line schedule, and Insert (median of the repeats).
# It measures; it asserts nothing.
#   tools/viewer-figures.sh [PATH_TO_TORV18] [IDLE_SECONDS] [REPEATS]
set -eu
viewer=$(realpath "${1:-build/TORV18}")
idle=${2:-30}
repeats=${3:-15}
for tool in tmux awk; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 1; }
done

export LANG=C.UTF-8 LC_ALL=C.UTF-8
socket="torv-figures-$$"
work=$(mktemp -d)
tmx() { tmux -u -L "$socket" -f /dev/null "$@"; }
trap 'tmx kill-server >/dev/null 2>&1; rm -rf "$work"' EXIT
crlf() { sed 's/$/\r/' >"$1"; }

# The configuration: F1 a small schedule, F2 the large one.
{
    printf '%s\n' "UTC  zone" "0  offset" "99  blank delay" "E  language" "SMALL.LOG  F1" "BIG.LOG  F2"
    for k in 3 4 5 6 7 8 9; do echo "F$k.LOG  F$k"; done
    printf '%s\n' "HELP  F10" "vi  editor" "+1  arguments"
    for l in A B C D E F G H I J K L M N O P Q R S T U V W X Y Z; do echo "$l-Language $l  "; done
    echo ": end"
} | crlf "$work/CONFIG.TRV"

# A schedule of $2 blocks of one station line, $3 frequency lines and the
# block end; in every block each frequency is on the air in English and
# French all day, so every letter gives a full first page.
schedule() {
    awk -v blocks="$2" -v per="$3" 'BEGIN {
        grid = ""
        for (h = 0; h < 24; h++) grid = grid "XX "
        for (b = 0; b < blocks; b++) {
            printf "Station number %d    free text after the name\n", b
            for (n = 0; n < per; n++) printf "%-6d %s\n", 5900 + (b * 7 + n * 131) % 20000, grid
            print "~"
        }
        print "=End="
    }' | crlf "$work/$1"
}
schedule SMALL.LOG 60 2
schedule BIG.LOG 1000 18
echo "BIG.LOG: $(wc -l <"$work/BIG.LOG") lines"

counters() { # voluntary switches, processor ticks
    awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/status"
    awk '{print $14 + $15}' "/proc/$1/stat"
}
ticks=$(getconf CLK_TCK)

tmx start-server \; new-session -d -x 80 -y 25 -s main -c "$work" \
    "exec bash --norc --noprofile" \; new-window -d -t main:1 -c "$work" "exec bash --norc --noprofile" \; \
    new-window -d -t main:2 -c "$work" "exec cat"
sleep 0.5
tmx send-keys -t main:0 -l "exec env TZ=UTC '$viewer'"
tmx send-keys -t main:0 Enter
tmx send-keys -t main:1 -l "exec watch -n1 date"
tmx send-keys -t main:1 Enter
for _ in $(seq 100); do
    tmx capture-pane -p -t main:0 | grep -q "Station number" && break
    sleep 0.1
done
sleep 2
# The shells have made way for the programs (exec), so the panes' processes
# and their output are the programs' own.
viewer_pid=$(tmx display -p -t main:0 '#{pane_pid}')
watch_pid=$(tmx display -p -t main:1 '#{pane_pid}')

tmx pipe-pane -t main:0 -o "cat > '$work/viewer.out'"
tmx pipe-pane -t main:1 -o "cat > '$work/watch.out'"
read -r v_switch0 v_ticks0 < <(counters "$viewer_pid" | paste -sd' ')
read -r w_switch0 w_ticks0 < <(counters "$watch_pid" | paste -sd' ')
sleep "$idle"
read -r v_switch1 v_ticks1 < <(counters "$viewer_pid" | paste -sd' ')
read -r w_switch1 w_ticks1 < <(counters "$watch_pid" | paste -sd' ')
tmx pipe-pane -t main:0
tmx pipe-pane -t main:1
sleep 0.2

report_idle() { # name, switches, ticks, bytes
    awk -v n="$1" -v s="$2" -v t="$3" -v b="$4" -v d="$idle" -v hz="$ticks" 'BEGIN {
        printf "%-16s %7.2f wake-ups/s   %6.3f %% of a core   %7.1f bytes/s\n", n, s / d, 100 * t / hz / d, b / d
    }'
}
echo "Idle for $idle s (voluntary context switches, processor time, bytes to the terminal):"
report_idle "TORV18" $((v_switch1 - v_switch0)) $((v_ticks1 - v_ticks0)) "$(wc -c <"$work/viewer.out")"
report_idle "watch -n1 date" $((w_switch1 - w_switch0)) $((w_ticks1 - w_ticks0)) "$(wc -c <"$work/watch.out")"
echo "(watch's figures are its own process only; each second it also starts a shell and date)"

# Key latency.
pane=main:0
capture() { tmx capture-pane -p -t "$pane"; }
now_us() { echo $((${EPOCHREALTIME/./})); }
capture_cost_us() {
    local t0 t1 i
    t0=$(now_us)
    for i in $(seq 20); do capture >/dev/null; done
    t1=$(now_us)
    echo $(((t1 - t0) / 20))
}
# The screen with the digits of row 24 masked: the clock and the minutes
# of the search time move on their own.
masked() { capture | sed '24s/[0-9]/9/g'; }
# Sends key $1 and reports the microseconds until the screen is $2 (masked).
latency() {
    local t0 t1
    t0=$(now_us)
    tmx send-keys -t "$pane" "$1"
    until [ "$(masked)" = "$2" ]; do
        [ $(($(now_us) - t0)) -lt 5000000 ] || { echo "timeout"; return; }
    done
    t1=$(now_us)
    echo $((t1 - t0))
    sleep 0.3 # the loop's entry drops keys typed while a page is built
}
# The screen a key leaves once everything it does is drawn.
settled_after() {
    tmx send-keys -t "$pane" "$1"
    sleep 1.5
    masked
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
cost=$(capture_cost_us)
echo "Key latency, send-keys to the changed capture less one capture ($((cost / 1000)).$(((cost % 1000) / 100)) ms), median of $repeats:"
# The median latency of key $1 in the current pane, with key $2 undoing it.
median_latency() {
    local samples=() i done undone
    done=$(settled_after "$1")
    undone=$(settled_after "$2")
    for i in $(seq "$repeats"); do
        samples+=("$(latency "$1" "$done")")
        latency "$2" "$undone" >/dev/null
    done
    printf '%s\n' "${samples[@]}" | grep -v timeout | median
}
# The viewer's figure for a key beside the terminal's echo of the same key
# by cat (the floor of this way of measuring).
measure() { # name, key, the key that undoes it in the viewer
    local own peer
    pane=main:0
    own=$(median_latency "$2" "$3")
    pane=main:2
    peer=$(median_latency "$2" C-u)
    awk -v n="$1" -v o="$own" -v p="$peer" -v c="$cost" 'BEGIN {
        printf "  %-40s %6.1f ms   (cat: %5.1f ms)\n", n, (o - c) / 1000, (p - c) / 1000 }'
}
measure "letter (F, then E back)" F E
measure "time step (., then , back)" . ,
measure "PgDn (then PgUp)" NPage PPage
measure "F2 loading the 20,000-line schedule" F2 F1
measure "Insert (then Delete)" IC DC
tmx send-keys -t main:0 Escape
