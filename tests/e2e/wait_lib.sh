# Waiting, shared by the end-to-end libraries: the library that sources
# this defines screen (the pane's text).

# Ends a failed test: the message, then the screen as it is.
fail() {
    echo "FAIL: $*"
    echo "--- screen:"
    screen
    exit 1
}

# Runs the command (its name and words) every 0.05 s until it succeeds, for
# up to $tries tries (10 s unless the caller sets tries); otherwise fails
# with the message.
wait_until() { # message command...
    local message=$1
    shift
    local attempt
    for ((attempt = 0; attempt < ${tries:-200}; attempt++)); do
        "$@" && return 0
        sleep 0.05
    done
    fail "$message"
}

screen_holds() { screen | grep -qF -- "$1"; }
screen_lacks() { ! screen_holds "$1"; }
row_holds() { screen | sed -n "${1}p" | grep -qF -- "$2"; }
row_lacks() { ! row_holds "$1" "$2"; }
file_written() { [ -s "$1" ]; }

# Waits up to 10 s until the file $1 exists and is not empty.
wait_for_file() { wait_until "$1 was never written" file_written "$1"; }
