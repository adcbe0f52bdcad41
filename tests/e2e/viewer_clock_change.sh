#!/usr/bin/env bash
# The viewer across the night the clock goes forward, in a real terminal:
# Berlin, 30 March 2025, 01:00 UTC, when the local clock jumps from 02:00 to
# 03:00. With TZ in the first two settings the status line shows the new
# local time and zone at its next second, and the results stay those of the
# true UTC half hour: 00:30 before the jump, 01:00 after it, nothing between.
#   viewer_clock_change.sh PATH_TO_TORV18
fake_clock="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/fake_clock.sh"
set -u
viewer=${1:?usage: viewer_clock_change.sh PATH_TO_TORV18}
name=viewer-clock-change
. "$(dirname "$0")/viewer_lib.sh"
[ -r /usr/share/zoneinfo/Europe/Berlin ] || { echo "no zone data (tzdata) here"; exit 77; }

write_config
sed -i '1s/.*/TZ  zone: the abbreviation of the moment\r/; 2s/.*/TZ  UTC from the time zone\r/' \
    "$work/CONFIG.TRV"
# One station for each of the UTC half hours around the change (grid columns
# of 00:30, 01:00, 01:30 and 02:00 UTC).
{
    echo ": around the change"
    echo "Half past midnight"
    grid 6030 9
    echo "~"
    echo "One o'clock"
    grid 6100 11
    echo "~"
    echo "Half past one"
    grid 6130 12
    echo "~"
    echo "Two o'clock"
    grid 6200 14
    echo "~"
    echo "=End="
} | crlf "$work/ASIA.LOG"

tmx start-server \; set -g remain-on-exit on \; \
    new-session -d -x 80 -y 25 -s main \
    "cd '$work' && TZ=Europe/Berlin '$fake_clock' '2025-03-30 01:59:50' '$viewer'; echo \$? >'$work/status'"

# Before the change: winter time, 00:59 UTC, the stations of 00:30 UTC.
wait_for_row 3 "$(printf '%-21s - 6030' "Half past midnight")"
wait_for_row 24 "F1 - ASIA.LOG"
before=$(row 24)
[[ $before =~ ^\ \ 01:59:5[0-9]\ CET\ +F1\ -\ ASIA\.LOG\ +0059\ hours\ UTC$ ]] ||
    fail "before the change row 24 is not the winter time status line: \"$before\""
[ "$(row 4)" = "║                                                                             ║" ] ||
    fail "before the change more than the 00:30 UTC station is listed"
row 23 | grep -qF "╡ Sunday ╞" || fail "row 23 does not name Sunday before the change"

# After it: summer time from the next second on, 01:00 UTC, its stations.
# Every status line seen on the way shows winter time up to 01:59:59 or
# summer time from 03:00:00: never an hour the clock skipped.
summer() {
    local line
    line=$(row 24)
    [[ $line =~ ^\ \ 02: ]] && fail "row 24 showed a local time that the clock skipped: \"$line\""
    [[ $line =~ ^\ \ 03:00:0[0-9]\ CEST\ +F1\ -\ ASIA\.LOG\ +0100\ hours\ UTC$ ]]
}
tries=400 wait_until "row 24 never showed 03:00 CEST and 0100 hours UTC" summer
after=$(row 24)
wait_for_row 3 "$(printf '%-21s - 6100' "One o'clock")"
[ "$(row 4)" = "║                                                                             ║" ] ||
    fail "after the change more than the 01:00 UTC station is listed"
row 23 | grep -qF "╡ Sunday ╞" || fail "row 23 does not name Sunday after the change"
# The title stays where it was, though the zone's label grew by a letter.
first=${before%%F1 - *}
second=${after%%F1 - *}
[ ${#first} -eq ${#second} ] || fail "the title moved from column $((${#first} + 1)) to $((${#second} + 1))"

tmx send-keys -t main Escape
wait_for_file "$work/status"
[ "$(cat "$work/status")" = 0 ] || fail "the viewer ended with status $(cat "$work/status")"
echo "the status line and the results followed the clock across the change"
