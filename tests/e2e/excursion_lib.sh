# Shared by the viewer's end-to-end tests: a scratch folder with a
# configuration and a schedule (the worked example's station on the air at
# 13:30 UTC in English), a private tmux server whose 80 x 25 sessions run the
# viewer under faketime, and waits for what the screen shows.
# The caller sets $name (unique per test) and $viewer before sourcing this.

for tool in tmux faketime; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 77; }
done

export LANG=C.UTF-8 LC_ALL=C.UTF-8
socket="torv-$name-$$"
work=$(mktemp -d)
session=0 # the number of the session that runs the viewer now

tmx() { tmux -u -L "$socket" -f /dev/null "$@"; }

cleanup() {
    tmx kill-server >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

screen() { tmx capture-pane -p -t "s$session"; }
row() { screen | sed -n "${1}p"; }
keys() { tmx send-keys -t "s$session" "$@"; }

fail() {
    echo "FAIL: $*"
    echo "--- screen:"
    screen
    exit 1
}

# Waits up to 10 s until row $1 holds the fixed text $2 (any row for 0).
wait_for_row() {
    for _ in $(seq 200); do
        if [ "$1" = 0 ]; then
            screen | grep -qF -- "$2" && return 0
        else
            row "$1" | grep -qF -- "$2" && return 0
        fi
        sleep 0.05
    done
    fail "row $1 never showed \"$2\""
}

# Waits up to 10 s until row $1 no longer holds the fixed text $2.
wait_gone() {
    for _ in $(seq 200); do
        row "$1" | grep -qF -- "$2" || return 0
        sleep 0.05
    done
    fail "row $1 kept showing \"$2\""
}

# Waits up to 10 s until the file $1 exists and is not empty.
wait_for_file() {
    for _ in $(seq 200); do
        [ -s "$1" ] && return 0
        sleep 0.05
    done
    fail "$1 was never written"
}

# Files with CR LF line ends, as the PC wrote them.
crlf() { sed 's/$/\r/' >"$1"; }

write_configuration() { # editor value
    {
        printf '%s\n' "UTC  zone" "0  offset" "10  blank delay" "E  language" "ASIA.LOG  F1"
        for k in 2 3 4 5 6 7 8 9 10; do echo "F$k.LOG  F$k"; done
        printf '%s\n' "${1:-vi}  editor" "+1  arguments"
        for l in A B C D E F G H I J K L M N O P Q R S T U V W X Y Z; do
            if [ $l = E ]; then echo "E-English  "; else echo "$l-Lang$l  "; fi
        done
        echo ": end"
    } | crlf "$work/CONFIG.TRV"
}

# A frequency line: the frequency, then E in the grid columns given.
grid() {
    local line
    line=$(printf '%-79s' "$1")
    shift
    for c in "$@"; do line="${line:0:c-1}E${line:c}"; done
    printf '%s\n' "$line"
}

write_schedule() { # stations after the first
    {
        echo ": test schedule"
        echo "Radio Example"
        grid 9535 8 9 48
        grid 11720 48
        echo "~"
        for i in $(seq 2 "${1:-1}"); do
            echo "Station $i"
            grid $((6000 + i)) 48
            echo "~"
        done
        echo "=End="
    } | crlf "$work/ASIA.LOG"
}

# The frequency list of the worked example: three entries and the trailer.
write_example_list() {
    printf '%s\n' "9535  - Radio Example" "9535  - Sample Service" "11720 - Radio Example" "" "" |
        crlf "$work/KORVELIN.DAT"
}

# Starts the viewer in a new session (after ending the one before), with the
# env arguments given (-u options first, then assignments), at 13:30:05 UTC;
# waits for its first page.
# Its exit status goes to $work/status.
start_viewer() {
    if [ "$session" -gt 0 ]; then tmx kill-session -t "s$session" >/dev/null 2>&1; fi
    session=$((session + 1))
    rm -f "$work/status"
    local assignments="" a
    for a in "$@"; do assignments+=" $(printf '%q' "$a")"; done
    tmx start-server \; set -g remain-on-exit on \; \
        new-session -d -x 80 -y 25 -s "s$session" \
        "cd '$work' && env $assignments TZ=UTC faketime '2024-03-15 13:30:05' '$viewer'; echo \$? >'$work/status'"
    wait_for_row 3 "Radio Example         - 9535  11720"
    settle
}

# The key loop drops the keys typed while a page is built: a moment for it
# to be waiting again.
settle() { sleep 0.3; }

# The keys are sent again while the key loop drops type-ahead at its entry,
# until row $1 holds $2.
send_until() { # row text key...
    local r=$1 text=$2
    shift 2
    for i in $(seq 0 99); do
        [ $((i % 10)) -eq 0 ] && keys "$@"
        row "$r" | grep -qF -- "$text" && return 0
        sleep 0.05
    done
    fail "row $r never showed \"$text\" after the keys $*"
}

# Ends the viewer with Esc and checks that it ended normally.
end_viewer() {
    for i in $(seq 0 99); do
        [ $((i % 10)) -eq 0 ] && keys Escape
        [ -s "$work/status" ] && break
        sleep 0.1
    done
    [ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "the viewer did not end normally"
}

# The screen's rows 1 to 23 (row 24 holds the running clock).
inside() { screen | sed -n '1,23p'; }
