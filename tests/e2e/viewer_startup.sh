#!/usr/bin/env bash
# The viewer's start-up in a real terminal: the first result page with its
# frame, tags and live status line, paging with PgDn, and Esc ending the
# program with the last screen left standing.
#   viewer_startup.sh PATH_TO_TORV18
fake_clock="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/fake_clock.sh"
set -u
viewer=${1:?usage: viewer_startup.sh PATH_TO_TORV18}
name=viewer-startup
. "$(dirname "$0")/viewer_lib.sh"

write_config

# 30 stations on the air at 13:30 UTC in English (column 48), the first of
# them the worked example's two frequencies.
{
    echo ": test schedule"
    echo "Radio Example"
    grid 9535 8 9 48
    grid 11720 48
    echo "~"
    for i in $(seq 2 30); do
        echo "Station $i"
        grid $((6000 + i)) 48
        echo "~"
    done
    echo "=End="
} | crlf "$work/ASIA.LOG"

tmx start-server \; set -g remain-on-exit on \; \
    new-session -d -x 80 -y 25 -s main \
    "cd '$work' && TZ=UTC '$fake_clock' '2024-03-15 13:30:05' '$viewer'; echo \$? >'$work/status'"

wait_for_row 3 "Radio Example         - 9535  11720"
[ "$(row 1)" = "╔══════════════════════════════╡ TORV ver. 1.8 ╞══════════════════════════════╗" ] ||
    fail "row 1 is not the frame with its title"
[ "$(row 2)" = "║                                                                             ║" ] ||
    fail "row 2 is not the empty inside of the frame"
[ "$(row 22)" = "║  Station 20            - 6020                                               ║" ] ||
    fail "row 22 is not the 20th result"
[ "$(row 23)" = "╚══╡ English ╞═════════════╡      Page Down      ╞════════════════╡ Friday ╞══╝" ] ||
    fail "row 23 does not carry the language tag, page marker and day tag"
status=$(row 24)
[[ $status =~ ^\ \ 13:3[0-9]:[0-9][0-9]\ UTC\ +F1\ -\ ASIA\.LOG\ +1330\ hours\ UTC$ ]] ||
    fail "row 24 is not the status line: \"$status\""

# The clock on the status line runs.
first=${status:2:8}
for _ in $(seq 30); do
    sleep 0.1
    [ "$(row 24 | cut -c3-10)" != "$first" ] && break
done
[ "$(row 24 | cut -c3-10)" != "$first" ] || fail "the clock on the status line stands still"

tmx send-keys -t main NPage
wait_for_row 3 "Station 21"
wait_for_row 23 "Page Up"
[ "$(row 12)" = "║  Station 30            - 6030                                               ║" ] ||
    fail "row 12 is not the last result"

# The key loop drops keys typed while a page is being built, so Esc is sent
# again until the viewer ends.
escape_until status_written || fail "Esc did not end the viewer"
[ "$(cat "$work/status")" = 0 ] || fail "the viewer did not end normally (status $(cat "$work/status"))"
# tmux adds its own line under a dead pane, so the screen is searched whole.
screen | grep -qF "║  Station 21            - 6021" || fail "the last screen did not stay"
screen | grep -qF "Page Up" || fail "the last screen did not stay"
echo "ok"
