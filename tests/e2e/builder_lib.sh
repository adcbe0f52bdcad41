# Shared by the builder's end-to-end tests: a tmux server of its own, an
# 80 x 25 window, and a bounded wait for a text on the screen.
sock="korvelin-$$-$RANDOM"

start_window() { # command
    tmux -L "$sock" new-session -d -x 80 -y 25 "$1"
}

screen() { tmux -L "$sock" capture-pane -p; }

wait_for() { # text [tries of 0.1 s]
    local tries=${2:-100}
    for ((i = 0; i < tries; i++)); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    echo "FAIL: '$1' did not appear. The screen:"
    screen
    exit 1
}

fail() {
    echo "FAIL: $*"
    screen
    exit 1
}

stop_window() { tmux -L "$sock" kill-server 2>/dev/null || true; }
