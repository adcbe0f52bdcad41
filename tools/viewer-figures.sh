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
# With FIGURES_ZONE set (Europe/Berlin), the viewer runs in that zone with TZ
# in the first two settings, so that every clock reading also takes the
# zone's label and UTC; otherwise in UTC with the fixed offset 0.
set -eu
viewer=$(realpath "${1:-build/TORV18}")
idle=${2:-30}
repeats=${3:-15}
. "$(dirname "$0")/figures_lib.sh"
figures_setup figures

# The configuration: F1 a small schedule, F2 the large one.
zone=${FIGURES_ZONE:-UTC}
if [ -n "${FIGURES_ZONE:-}" ]; then figures_config TZ TZ SMALL.LOG BIG.LOG; else figures_config UTC 0 SMALL.LOG BIG.LOG; fi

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

tmx start-server \; new-session -d -x 80 -y 25 -s main -c "$work" \
    "exec bash --norc --noprofile" \; new-window -d -t main:1 -c "$work" "exec bash --norc --noprofile" \; \
    new-window -d -t main:2 -c "$work" "exec cat"
sleep 0.5
tmx send-keys -t main:0 -l "exec env TZ='$zone' '$viewer'"
tmx send-keys -t main:0 Enter
tmx send-keys -t main:1 -l "exec watch -n1 date"
tmx send-keys -t main:1 Enter
wait_for_windows "Station number" 0
sleep 2
# The shells have made way for the programs (exec), so the panes' processes
# and their output are the programs' own.
viewer_pid=$(tmx display -p -t main:0 '#{pane_pid}')
watch_pid=$(tmx display -p -t main:1 '#{pane_pid}')

tmx pipe-pane -t main:0 -o "cat > '$work/viewer.out'"
tmx pipe-pane -t main:1 -o "cat > '$work/watch.out'"
read -r v_switch0 v_ns0 < <(counters "$viewer_pid")
read -r w_switch0 w_ns0 < <(counters "$watch_pid")
sleep "$idle"
read -r v_switch1 v_ns1 < <(counters "$viewer_pid")
read -r w_switch1 w_ns1 < <(counters "$watch_pid")
tmx pipe-pane -t main:0
tmx pipe-pane -t main:1
sleep 0.2

report_idle() { # name, switches, processor ns, bytes
    awk -v n="$1" -v s="$2" -v t="$3" -v b="$4" -v d="$idle" 'BEGIN {
        printf "%-16s %7.2f wake-ups/s   %7.4f %% of a core   %7.1f bytes/s\n", n, s / d, 100 * t / 1e9 / d, b / d
    }'
}
echo "Idle for $idle s (voluntary context switches, processor time, bytes to the"
echo "terminal):"
report_idle "TORV18" $((v_switch1 - v_switch0)) $((v_ns1 - v_ns0)) "$(wc -c <"$work/viewer.out")"
report_idle "watch -n1 date" $((w_switch1 - w_switch0)) $((w_ns1 - w_ns0)) "$(wc -c <"$work/watch.out")"
echo "(watch's figures are its own process only; each second it also starts a shell"
echo "and date)"

# Key latency, through one tmux client in control mode, so that neither a
# key sent nor a screen captured starts a process of its own.
start_control
tmux_command "display -p -t main:0 '#{pane_width}x#{pane_height}'"
[ "${reply[0]}" = 80x25 ] || { echo "the pane is not 80 x 25"; exit 1; }
pane=main:0
echo "Key latency, send-keys to the changed capture less one capture of the pane,"
echo "median of $repeats:"
# Sets $result to the median latency of key $1 in the current pane, with key
# $2 undoing it.
median_latency() {
    local samples=() i done undone
    settled_after "$1"
    done=$screen
    settled_after "$2"
    undone=$screen
    for i in $(seq "$repeats"); do
        latency "$1" "$done"
        samples+=("$took")
        latency "$2" "$undone"
    done
    result=$(printf '%s\n' "${samples[@]}" | grep -v timeout | median)
}
# The viewer's figure for a key beside the terminal's echo of the same key
# by cat (the floor of this way of measuring).
measure() { # name, key, the key that undoes it in the viewer
    local own peer own_cost
    pane=main:0
    median_latency "$2" "$3"
    own=$result
    capture_cost_us
    own_cost=$cost
    pane=main:2
    median_latency "$2" C-u
    peer=$result
    capture_cost_us
    awk -v n="$1" -v o="$own" -v p="$peer" -v oc="$own_cost" -v pc="$cost" 'BEGIN {
        printf "  %-40s %6.1f ms   (cat: %5.1f ms)\n", n, (o - oc) / 1000, (p - pc) / 1000 }'
}
measure "letter (F, then E back)" F E
measure "time step (., then , back)" . ,
measure "PgDn (then PgUp)" NPage PPage
measure "F2 loading the 20,000-line schedule" F2 F1
measure "Insert (then Delete)" IC DC
tmux_command "send-keys -t main:0 Escape"
end_control
