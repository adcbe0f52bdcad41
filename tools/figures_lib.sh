# Shared by the figure scripts of the real viewer in tmux: their set-up (a
# folder, a tmux server and a configuration of their own), the process
# counters, one tmux client in control mode through which keys are sent and
# screens captured, so that neither starts a process of its own, and the
# latency of a key in the pane $pane. capture sets $screen through
# tmux_command; a script that wants another screen defines its own after
# sourcing this. The caller starts the session main first.

# The set-up every figure script shares: the tools it needs (tmux, awk and
# those named after NAME), a UTF-8 locale, a folder of its own ($work) and a
# tmux server of its own (tmx), both gone at the end; a script that starts
# something else defines figures_cleanup, which the end runs first.
figures_setup() { # NAME [TOOL...]
    local tool
    for tool in tmux awk "${@:2}"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 1; }
    done
    export LANG=C.UTF-8 LC_ALL=C.UTF-8
    socket="torv-$1-$$"
    work=$(mktemp -d)
    trap 'if declare -F figures_cleanup >/dev/null; then figures_cleanup; fi
          tmx kill-server >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
}
tmx() { tmux -u -L "$socket" -f /dev/null "$@"; }
crlf() { sed 's/$/\r/' >"$1"; }

# $work/CONFIG.TRV with the zone and offset settings $1 and $2, the schedule
# files of F1 and F2 ($3, and $4 or F2.LOG), F3 to F9 on files that are not
# there, English chosen, and no blanking in a figure's time.
figures_config() { # ZONE OFFSET F1_FILE [F2_FILE]
    {
        printf '%s\n' "$1  zone" "$2  offset" "99  blank delay" "E  language" "$3  F1" "${4:-F2.LOG}  F2"
        for k in 3 4 5 6 7 8 9; do echo "F$k.LOG  F$k"; done
        printf '%s\n' "HELP  F10" "vi  editor" "+1  arguments"
        for l in A B C D E F G H I J K L M N O P Q R S T U V W X Y Z; do echo "$l-Language $l  "; done
        echo ": end"
    } | crlf "$work/CONFIG.TRV"
}

# The counters of every thread of a process, summed, on one line.
counters() { # pid: voluntary switches, processor time in ns
    local task switches=0 ns=0 s n
    for task in /proc/"$1"/task/*; do
        s=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status")
        read -r n _ <"$task/schedstat"
        switches=$((switches + s))
        ns=$((ns + n))
    done
    echo "$switches $ns"
}

# Waits up to 10 s until each window of the session main shows the text.
wait_for_windows() { # text window...
    local window
    for window in "${@:2}"; do
        for _ in $(seq 100); do
            tmx capture-pane -p -t "main:$window" | grep -qF "$1" && break
            sleep 0.1
        done
    done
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
# Sends key $1 and sets $took to the microseconds until the screen (what the
# script's capture reads) is $2, or, with $3 = holds, until it holds $2.
latency() {
    local t0
    now_us
    t0=$now
    tmux_command "send-keys -t $pane $1"
    capture
    until if [ "${3:-is}" = holds ]; then [[ $screen == *"$2"* ]]; else [ "$screen" = "$2" ]; fi; do
        now_us
        [ $((now - t0)) -lt 5000000 ] || { took=timeout; return; }
        capture
    done
    now_us
    took=$((now - t0))
    sleep 0.3 # the loop's entry drops keys typed while a page is built
}
# Sets $screen to the screen a key leaves once everything it does is drawn.
settled_after() {
    tmux_command "send-keys -t $pane $1"
    sleep 1.5
    capture
}
# The screen of the pane in $screen, the digits of row 24 masked: the clock
# and the minutes of the search time move on their own.
capture() {
    tmux_command "capture-pane -p -t $pane"
    reply[23]=${reply[23]//[0-9]/9}
    local IFS=$'\n'
    screen="${reply[*]}"
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

# The waits of a process's threads over SECONDS, traced with strace. A wait
# that slept (a millisecond or more in the call) is counted by what ended
# it: its time (a timer wake-up: the process woke by itself) or an event
# (a key, another thread's word, a radio's answer); and the bursts, the
# moments the process woke, with every wait that ended within 100 ms of the
# first counted once. Prints the three per second: timer event bursts.
wakeups() { # pid seconds
    local file
    file=$(mktemp)
    timeout "$2" strace -f -qq -ttt -T -p "$1" -o "$file" \
        -e trace=poll,ppoll,select,pselect6,epoll_wait,epoll_pwait,nanosleep,clock_nanosleep,restart_syscall,futex \
        2>/dev/null || true
    awk -v d="$2" '
        / <unfinished \.\.\.>$/ { next } # its end is on the line that resumes it
        match($0, /<[0-9.]+>$/) {
            if (substr($0, RSTART + 1, RLENGTH - 2) + 0 < 0.001) next
            name = $3 == "<..." ? $4 : substr($3, 1, index($3, "(") - 1)
            if (name == "futex") bytime = $0 ~ /ETIMEDOUT/
            else bytime = $0 ~ /= 0 (\(Timeout\) )?<[0-9.]+>$/
            if (bytime) timer++; else event++
            if (!started || $2 - burst > 0.1) { bursts++; burst = $2; started = 1 }
        }
        END { printf "%.2f %.2f %.2f\n", timer / d, event / d, bursts / d }' "$file"
    rm -f "$file"
}
