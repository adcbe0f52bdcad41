# Shared by the end-to-end tests of printing, the frequency search, the shell
# and the editor: the viewer's helpers (viewer_lib.sh), with the viewer run
# directly in a session of its own for each start (under faketime, at
# 13:30:05 UTC), a schedule of the worked example's station on the air then,
# and the worked example's frequency list.
# The caller sets $name (unique per test) and $viewer before sourcing this.
fake_clock="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/fake_clock.sh"

. "$(dirname "${BASH_SOURCE[0]}")/viewer_lib.sh"

session=0 # the number of the session that runs the viewer now

cleanup() {
    tmx kill-server >/dev/null 2>&1
    remove_clock_leftovers
    rm -rf "$work"
}
trap cleanup EXIT

screen() { tmx capture-pane -p -t "s$session"; }
keys() { tmx send-keys -t "s$session" "$@"; }

# The screen's rows 1 to 23 (row 24 holds the running clock).
inside() { screen | sed -n '1,23p'; }

# Waits up to 10 s until any row holds the fixed text $1.
wait_for_text() { wait_until "the screen never showed \"$1\"" screen_holds "$1"; }

# Waits up to 10 s until row $1 no longer holds the fixed text $2.
wait_gone() { wait_until "row $1 kept showing \"$2\"" row_lacks "$1" "$2"; }

# ASIA.LOG: Radio Example on 9535 and 11720 in English at 13:30 UTC.
write_example_schedule() {
    {
        echo ": test schedule"
        echo "Radio Example"
        grid 9535 8 9 48
        grid 11720 48
        echo "~"
        echo "=End="
    } | crlf "$work/ASIA.LOG"
}

# The frequency list of the worked example: three entries and the trailer.
write_example_list() {
    printf '%s\n' "9535  - Radio Example" "9535  - Sample Service" "11720 - Radio Example" "" "" |
        crlf "$work/KORVELIN.DAT"
}

# The key loop drops the keys typed while a page is built: a moment for it
# to be waiting again.
settle() { sleep 0.3; }

# Starts the viewer in a new session (after ending the one before), with the
# env arguments given (-u options first, then assignments); waits for its
# first page. Its exit status goes to $work/status.
start_viewer() {
    if [ "$session" -gt 0 ]; then tmx kill-session -t "s$session" >/dev/null 2>&1; fi
    session=$((session + 1))
    rm -f "$work/status"
    local assignments="" a
    for a in "$@"; do assignments+=" $(printf '%q' "$a")"; done
    # The server stays when its last session goes, so that the new session
    # never meets a server on its way out; the end of the test stops it.
    tmx start-server \; set -g exit-empty off \; set -g remain-on-exit on \; \
        new-session -d -x 80 -y 25 -s "s$session" \
        "cd '$work' && env $assignments TZ=UTC '$fake_clock' '2024-03-15 13:30:05' '$viewer'; echo \$? >'$work/status'"
    wait_for_row 3 "Radio Example         - 9535  11720"
    settle
}

# Ends the viewer with Esc (sent again while the key loop drops type-ahead)
# and checks that it ended normally.
end_viewer() {
    escape_until status_written
    [ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "the viewer did not end normally"
}
