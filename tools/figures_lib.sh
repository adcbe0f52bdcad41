# Shared by the figure scripts of the real viewer in tmux: the process
# counters, and one tmux client in control mode through which keys are sent
# and screens captured, so that neither starts a process of its own. The
# caller defines tmx (its tmux server) and capture (which sets $screen
# through tmux_command), and starts the session main first.

counters() { # pid: voluntary switches, processor time in ns
    awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/status"
    awk '{print $1}' "/proc/$1/schedstat"
}

# Attaches the control client to the session main, on descriptors of its own
# (7 and 8, which command substitutions inherit too), and reads the attach's
# own first reply.
start_control() {
    coproc control { tmx -C attach -t main; }
    exec 7>&"${control[1]}" 8<&"${control[0]}"
    local line
    while IFS= read -r line <&8; do [[ $line == %end* ]] && break; done
}
end_control() {
    exec 7>&- 8<&-
    kill "$control_PID" 2>/dev/null || true
}

# Runs a tmux command through the control client; its output lines go to
# the array reply (no process is started for it).
tmux_command() {
    local line inside=0
    reply=()
    echo "$1" >&7
    while IFS= read -r line <&8; do
        line=${line%$'\r'}
        case $line in
        %begin*) inside=1 ;;
        %end* | %error*) [ $inside = 1 ] && return 0 ;;
        *) [ $inside = 1 ] && reply+=("$line") ;;
        esac
    done
}

now_us() { now=$((${EPOCHREALTIME/./})); }
# Sets $cost to the microseconds of one capture, over 50.
capture_cost_us() {
    local t0
    now_us
    t0=$now
    for _ in $(seq 50); do capture; done
    now_us
    cost=$(((now - t0) / 50))
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
