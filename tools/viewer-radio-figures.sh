#!/usr/bin/env bash
# Figures of the viewer with a radio beside the viewer without one, in real
# terminals (tmux, 80 x 25), from the same run:
#  - idle: over IDLE_SECONDS of waiting for a key, the voluntary context
#    switches of all the viewer's threads and the processor time; then, over
#    TRACE_SECONDS traced with strace, the waits that slept, by what ended
#    them (their time, or an event) and the moments the viewer woke;
#  - key latency: from send-keys to the changed screen in capture-pane, less
#    the capture's own time, for a time step (median of REPEATS);
#  - a turn of the dial: from rigctl setting the dummy radio's frequency to
#    the status line showing it (median and longest of REPEATS).
# Three viewers: without TORV_RIG; with TORV_RIG on a rigctld with Hamlib's
# dummy radio (read once a second); with TORV_RIG on a port where nothing
# listens (the radio failing, tried again every 10 s).
# It measures; it asserts nothing.
#   tools/viewer-radio-figures.sh [PATH_TO_TORV18] [IDLE_SECONDS] [REPEATS] [TRACE_SECONDS]
set -eu
viewer=$(realpath "${1:-build/TORV18}")
idle=${2:-30}
repeats=${3:-15}
traced=${4:-10}
. "$(dirname "$0")/figures_lib.sh"
figures_setup radio-figures rigctld rigctl strace
rigctld_pid=""
figures_cleanup() { [ -z "$rigctld_pid" ] || kill "$rigctld_pid" 2>/dev/null || true; }

figures_config UTC 0 SMALL.LOG BIG.LOG
awk 'BEGIN {
    grid = ""
    for (h = 0; h < 24; h++) grid = grid "XX "
    for (b = 0; b < 60; b++) {
        printf "Station number %d\n", b
        printf "%-6d %s\n", 5900 + b * 5, grid
        print "~"
    }
    print "=End="
}' | crlf "$work/SMALL.LOG"

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
free_port() {
    local p
    while :; do
        p=$((20000 + RANDOM % 40000))
        listening "$p" || { echo "$p"; return; }
    done
}
port=$(free_port)
rigctld -m 1 -T 127.0.0.1 -t "$port" >/dev/null 2>&1 &
rigctld_pid=$!
for _ in $(seq 100); do listening "$port" && break; sleep 0.05; done
rigctl -m 2 -r "127.0.0.1:$port" F 5905000 >/dev/null 2>&1 || true
closed=$(free_port)

# Window 0: no radio; 1: the dummy radio; 2: a radio that is not there.
names=("no radio" "dummy radio" "radio failing")
settings=("" "TORV_RIG=127.0.0.1:$port" "TORV_RIG=127.0.0.1:$closed")
tmx start-server \; new-session -d -x 80 -y 25 -s main -c "$work" "exec bash --norc --noprofile" \; \
    new-window -d -t main:1 -c "$work" "exec bash --norc --noprofile" \; \
    new-window -d -t main:2 -c "$work" "exec bash --norc --noprofile"
sleep 0.5
for w in 0 1 2; do
    tmx send-keys -t "main:$w" -l "exec env TZ=UTC ${settings[$w]} '$viewer'"
    tmx send-keys -t "main:$w" Enter
done
wait_for_windows "Station number" 0 1 2
sleep 2
tmx capture-pane -p -t main:1 | sed -n 24p | grep -q "5905 kHz: Station number 1" ||
    echo "(the dummy radio's viewer does not show 5905 kHz: $(tmx capture-pane -p -t main:1 | sed -n 24p))"

pids=()
for w in 0 1 2; do pids+=("$(tmx display -p -t "main:$w" '#{pane_pid}')"); done
start=()
for w in 0 1 2; do start+=("$(counters "${pids[$w]}")"); done
sleep "$idle"
echo "Idle for $idle s, all threads (voluntary context switches, processor time):"
for w in 0 1 2; do
    read -r s0 t0 <<<"${start[$w]}"
    read -r s1 t1 < <(counters "${pids[$w]}")
    threads=$(ls /proc/"${pids[$w]}"/task | wc -l)
    awk -v n="${names[$w]}" -v s=$((s1 - s0)) -v t=$((t1 - t0)) -v d="$idle" -v th="$threads" 'BEGIN {
        printf "  %-14s %d thread(s)  %6.2f switches/s   %7.4f %% of a core\n", n, th, s / d, 100 * t / 1e9 / d }'
done

echo "Traced for $traced s (per second): waits ended by their time, by an event; moments woken:"
for w in 0 1 2; do
    read -r timer event bursts < <(wakeups "${pids[$w]}" "$traced")
    printf '  %-14s %5s by time  %5s by an event  %5s moments\n' "${names[$w]}" "$timer" "$event" "$bursts"
done

start_control
pane=main:0
echo "Key latency of a time step (., then , back), send-keys to the changed capture"
echo "less one capture of the pane, median of $repeats:"
for w in 0 1 2; do
    pane=main:$w
    settled_after .
    done_screen=$screen
    settled_after ,
    undone=$screen
    samples=()
    for _ in $(seq "$repeats"); do
        latency . "$done_screen"
        samples+=("$took")
        latency , "$undone"
    done
    result=$(printf '%s\n' "${samples[@]}" | grep -v timeout | median)
    capture_cost_us
    awk -v n="${names[$w]}" -v r="$result" -v c="$cost" 'BEGIN {
        printf "  %-14s %6.1f ms\n", n, (r - c) / 1000 }'
done
echo "A turn of the dial (rigctl F, at a random moment of the second) until the status line"
echo "shows it, $repeats turns: median, longest:"
turns=()
for i in $(seq "$repeats"); do
    kHz=$((5900 + (i * 7 % 60) * 5))
    sleep "0.$(printf %03d $((RANDOM % 1000)))"
    rigctl -m 2 -r "127.0.0.1:$port" F "${kHz}000" >/dev/null 2>&1
    now_us
    t0=$now
    until tmux_command "capture-pane -p -t main:1" && [[ ${reply[23]} == *" $kHz kHz"* ]]; do
        now_us
        [ $((now - t0)) -lt 5000000 ] || break
    done
    now_us
    turns+=($((now - t0)))
done
printf '%s\n' "${turns[@]}" | sort -n | awk '{a[NR] = $1} END {
    printf "  %-14s %6.1f ms, %6.1f ms\n", "dummy radio", a[int((NR + 1) / 2)] / 1000, a[NR] / 1000 }'

for w in 0 1 2; do tmux_command "send-keys -t main:$w Escape"; done
end_control
