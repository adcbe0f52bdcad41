#!/usr/bin/env bash
# Figures of the real viewer in tmux (80 x 25) after its shell was killed
# from outside (Alt-F1, then SIGKILL to the shell), beside a viewer of the
# same run that never left its screen:
#  - key latency: from send-keys to the changed screen in capture-pane, less
#    the capture's own time, for the first key after the kill and then the
#    median of the repeats (a letter that selects another language, and the
#    letter that selects it back);
#  - idle: over some seconds of waiting for a key, the processor time and the
#    wake-ups (voluntary context switches).
# The viewer after the kill is measured as the terminal's own program (exec)
# and as a program started from an interactive bash. It measures; it
# asserts nothing.
#   tools/viewer-child-figures.sh [PATH_TO_TORV18] [IDLE_SECONDS] [REPEATS]
set -eu
viewer=$(realpath "${1:-build/TORV18}")
idle=${2:-10}
repeats=${3:-15}
. "$(dirname "$0")/figures_lib.sh"
figures_setup child-figures bash

# A configuration with English and French, and a schedule with a station on
# the air all day in English, another in French.
figures_config UTC 0 SKED.LOG
all_day=$(printf 'EE %.0s' $(seq 24))
{
    echo "English Station"
    printf '9535   %s\n' "$all_day"
    echo "~"
    echo "French Station"
    printf '6010   %s\n' "${all_day//E/F}"
    echo "~"
    echo "=End="
} | crlf "$work/SKED.LOG"

run="env COMSPEC=/bin/sh TZ=UTC '$viewer'"
tmx start-server \; new-session -d -x 80 -y 25 -s main -c "$work" "exec $run" \; \
    new-window -d -t main:1 -c "$work" "exec env -i PATH='$PATH' HOME='$work' HISTFILE= TERM=tmux-256color PS1='\$ ' bash --norc --noprofile -i" \; \
    new-window -d -t main:2 -c "$work" "exec $run"
sleep 0.5
tmx send-keys -t main:1 -l "$run"
tmx send-keys -t main:1 Enter
wait_for_windows "English Station" 0 1 2
sleep 1

viewer_pid() { # in window $1
    local pid
    pid=$(tmx display -p -t "main:$1" '#{pane_pid}')
    if [ "$(cat "/proc/$pid/comm")" = TORV18 ]; then echo "$pid"; else pgrep -P "$pid" -x TORV18; fi
}
# Alt-F1, then the shell killed from outside, in windows 0 and 1.
for window in 0 1; do
    tmx send-keys -t "main:$window" M-F1
    for _ in $(seq 100); do
        tmx capture-pane -p -t "main:$window" | grep -q "Type EXIT" && break
        sleep 0.1
    done
    shell=$(pgrep -P "$(viewer_pid "$window")")
    kill -KILL "$shell"
done
for window in 0 1; do
    for _ in $(seq 100); do
        tmx capture-pane -p -t "main:$window" | grep -q "English Station" && break
        sleep 0.05
    done
done

# Through one tmux client in control mode, so that neither a key sent nor a
# screen captured starts a process of its own.
start_control
# The screen's row 3 (the first station) of window $pane.
capture() {
    tmux_command "capture-pane -p -t $pane"
    screen=${reply[2]:-}
}
ms() { awk -v t="${1:-timeout}" -v c="$cost" 'BEGIN { if (t == "timeout") print "timeout"; else printf "%.1f ms", (t - c) / 1000 }'; }

echo "Key latency (send-keys to the changed capture, less one capture), median of $repeats:"
for window in 0 1 2; do
    pane=main:$window
    capture_cost_us
    latency F "French Station" holds
    first=$took
    latency E "English Station" holds
    samples=()
    for _ in $(seq "$repeats"); do
        latency F "French Station" holds
        samples+=("$took")
        latency E "English Station" holds
    done
    med=$(printf '%s\n' "${samples[@]}" | grep -v timeout | median)
    case $window in
    0) label="after the killed shell (exec)" ;;
    1) label="after the killed shell (from bash)" ;;
    2) label="never left its screen (peer)" ;;
    esac
    printf '  %-38s first key %10s   median %10s\n' "$label" "$(ms "$first")" "$(ms "$med")"
done

echo "Idle for $idle s (processor time, wake-ups):"
declare -A s0 n0
for window in 0 1 2; do
    pid=$(viewer_pid "$window")
    read -r s0[$window] n0[$window] < <(counters "$pid")
done
sleep "$idle"
for window in 0 1 2; do
    pid=$(viewer_pid "$window")
    read -r s1 n1 < <(counters "$pid")
    case $window in
    0) label="after the killed shell (exec)" ;;
    1) label="after the killed shell (from bash)" ;;
    2) label="never left its screen (peer)" ;;
    esac
    awk -v n="$label" -v s=$((s1 - s0[$window])) -v t=$((n1 - n0[$window])) -v d="$idle" 'BEGIN {
        printf "  %-38s %8.4f %% of a core   %7.2f wake-ups/s\n", n, 100 * t / 1e9 / d, s / d }'
done
for window in 0 1 2; do tmux_command "send-keys -t main:$window Escape"; done
end_control
