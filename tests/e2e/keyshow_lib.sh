# Shared by the end-to-end tests in a real terminal (keyshow's and the
# viewer's): a private tmux server of one 80 x 25 session, and waiting for
# text on its screen.
# The caller sets $name (unique per test) before sourcing this file.

command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed"; exit 77; }

export LANG=C.UTF-8 LC_ALL=C.UTF-8
socket="torv-$name-$$"
work=$(mktemp -d)
# The terminal type tmux gives its panes: tmux-256color, or the one asked
# for in $KEYSHOW_TERM (screen-256color, whose description lacks the
# modified function and cursor keys that tmux sends all the same).
term=${KEYSHOW_TERM:-tmux-256color}
infocmp "$term" >/dev/null 2>&1 || term=screen-256color

# Each session gets a server of its own: a server that is still ending
# could take the next session with it.
run=0
tmx() { tmux -u -L "$socket-$run" -f /dev/null "$@"; }

cleanup() {
    tmx kill-server >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

# Starts the session running the shell command $1.
start_session() {
    tmx kill-server >/dev/null 2>&1
    run=$((run + 1))
    tmx start-server \; set -g default-terminal "$term" \; set -g remain-on-exit on \; \
        new-session -d -x 80 -y 25 -s main "$1"
}

screen() { tmux_capture; }
tmux_capture() { tmx capture-pane -p -t main "$@"; }
# The screen with the lines scrolled off it (a shell may report a signal).
screen_and_history() { tmux_capture -S -100; }

. "$(dirname "${BASH_SOURCE[0]}")/wait_lib.sh"

# Waits up to 10 s until the screen holds the fixed text $1.
wait_for() { wait_until "the screen never showed \"$1\"" screen_holds "$1"; }

# Waits up to 10 s until the screen no longer holds the fixed text $1.
wait_gone() { wait_until "the screen kept showing \"$1\"" screen_lacks "$1"; }

# After the program: the terminal is back in normal mode (canonical input,
# echo, CR to NL on input, cursor shown, keypad mode off, normal screen).
check_restored() {
    local modes flags
    modes=$(cat "$work/stty")
    for mode in icanon echo icrnl; do
        grep -qE "(^| )$mode( |$)" <<<"$modes" || fail "stty shows -$mode after the program: $modes"
    done
    flags=$(tmx display -p -t main '#{cursor_flag} #{keypad_cursor_flag} #{alternate_on}')
    [ "$flags" = "1 0 0" ] || fail "cursor, keypad and alternate-screen flags are \"$flags\", not \"1 0 0\""
}
