# Shared by the viewer's end-to-end tests: a private tmux server with one
# 80 x 25 session running an interactive bash, schedule and configuration
# files with CR LF line ends, and waiting for text on the screen.
# The caller sets $name (unique per test) and $viewer before sourcing this.

for tool in tmux faketime bash; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 77; }
done

export LANG=C.UTF-8 LC_ALL=C.UTF-8
socket="torv-$name-$$"
work=$(mktemp -d)
tmx() { tmux -u -L "$socket" -f /dev/null "$@"; }
. "$(dirname "${BASH_SOURCE[0]}")/clock_lib.sh"
trap 'tmx kill-server >/dev/null 2>&1; remove_clock_leftovers; rm -rf "$work"' EXIT

screen() { tmx capture-pane -p -t main; }
row() { screen | sed -n "${1}p"; }
. "$(dirname "${BASH_SOURCE[0]}")/wait_lib.sh"

keys() { tmx send-keys -t main "$@"; }

# Sends Esc, again each second for up to 10 s, until the command (its name
# and words) says that the viewer has ended: the key loop drops keys typed
# while it builds a page. False when it never does.
escape_until() { # command...
    local i
    for i in $(seq 0 99); do
        [ $((i % 10)) -eq 0 ] && keys Escape
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# The status that the shell running the viewer writes when it ends.
status_written() { [ -s "$work/status" ]; }

# Waits up to 10 s until row $1 holds the text $2.
wait_for_row() { wait_until "row $1 never showed \"$2\"" row_holds "$1" "$2"; }

# Sends a key and waits until row $2 shows $3. The viewer drops keys typed
# while it builds a page, so it is given a moment to wait again.
press() {
    tmx send-keys -t main "$1"
    wait_for_row "$2" "$3"
    sleep 0.1
}

# The sanitizers' settings of a sanitizer run (make sanitize) go through the
# clean environment of the shell below, so that its programs report as the
# run asks.
sanitizerSettings=""
for setting in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    if [ -n "${!setting:-}" ]; then
        sanitizerSettings+=" $setting=$(printf '%q' "${!setting}")"
    fi
done

# A session of 80 x 25 (or $1 rows) with an interactive bash (prompt "$ ")
# in the work folder.
start_shell() {
    tmx start-server \; new-session -d -x 80 -y "${1:-25}" -s main \
        "cd '$work' && env -i PATH='$PATH' HOME='$work' FAKE_CLOCK_PIDS='$FAKE_CLOCK_PIDS' TERM=tmux-256color LANG=C.UTF-8 PS1='\$ '$sanitizerSettings bash --norc --noprofile -i"
    wait_for_row 1 '$'
}

# Types a command line into the shell.
type_line() {
    tmx send-keys -t main -l "$1"
    tmx send-keys -t main Enter
}

crlf() { sed 's/$/\r/' >"$1"; }

# CONFIG.TRV: F1 ASIA.LOG, F2 EUROPE.LOG, F3 to F9 Fk.LOG, F10 HELP, English
# and French named, the rest "Langk".
write_config() {
    {
        printf '%s\n' "UTC  zone" "0  offset" "10  blank delay" "E  language" "ASIA.LOG  F1" \
            "EUROPE.LOG  F2"
        for k in 3 4 5 6 7 8 9; do echo "F$k.LOG  F$k"; done
        printf '%s\n' "HELP  F10" "vi  editor" "+1  arguments"
        for l in A B C D E F G H I J K L M N O P Q R S T U V W X Y Z; do
            if [ $l = E ]; then echo "E-English  "; elif [ $l = F ]; then echo "F-French  "; else echo "$l-Lang$l  "; fi
        done
        echo ": end"
    } | crlf "$work/CONFIG.TRV"
}

# A schedule line: the frequency $1, then a grid with "E" at the columns that follow.
grid() {
    local line
    line=$(printf '%-79s' "$1")
    shift
    for c in "$@"; do line="${line:0:c-1}E${line:c}"; done
    printf '%s\n' "$line"
}

# write_schedule FILE NAME COUNT COLUMN: COUNT stations "NAME i", each on the
# air in English in the grid column COLUMN.
write_schedule() {
    local i
    {
        echo ": $2"
        for i in $(seq "$3"); do
            echo "$2 $i"
            grid $((6000 + i)) "$4"
            echo "~"
        done
        echo "=End="
    } | crlf "$work/$1"
}
