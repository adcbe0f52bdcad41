# Shared by the builder's end-to-end tests: a tmux server of its own, an
# 80 x 25 window, and a bounded wait for a text on the screen.
sock="korvelin-$$-$RANDOM"

start_window() { # command
    tmux -L "$sock" new-session -d -x 80 -y 25 "$1"
}

screen() { tmux -L "$sock" capture-pane -p; }

. "$(dirname "${BASH_SOURCE[0]}")/wait_lib.sh"

wait_for() { # text [seconds, 10 unless given]
    tries=$((${2:-10} * 20)) wait_until "'$1' did not appear" screen_holds "$1"
}

stop_window() { tmux -L "$sock" kill-server 2>/dev/null || true; }
