#!/usr/bin/env bash
# One journey through the real viewer in a real terminal: a function key
# loads another schedule, Insert shows the help with the current file marked,
# PgDn pages help and schedule, Esc ends the program, and the last screen
# stays whole above the shell's next prompt on row 25.
#   viewer_journey.sh PATH_TO_TORV18
fake_clock="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/fake_clock.sh"
set -u
viewer=${1:?usage: viewer_journey.sh PATH_TO_TORV18}
name=viewer-journey
. "$(dirname "$0")/viewer_lib.sh"

write_config
write_schedule ASIA.LOG Asia 5 47    # 13:00 UTC
write_schedule EUROPE.LOG Europe 30 47

start_shell
type_line "TZ=UTC '$fake_clock' '2024-03-15 13:10:00' '$viewer'; echo \$? >status"
wait_for_row 3 "Asia 1                - 6001"
sleep 0.1

press F2 3 "Europe 1              - 6001"
[ "$(row 23)" = "╚══╡ English ╞═════════════╡      Page Down      ╞════════════════╡ Friday ╞══╝" ] ||
    fail "row 23 does not carry the tags and the first-page marker"
row 24 | grep -qF "F2 - EUROPE.LOG" || fail "the title does not name F2's file"

press IC 3 "FUNCTION KEY ASSIGNMENTS"
[ "$(row 7)" = "║                            » F2 - EUROPE.LOG                                ║" ] ||
    fail "row 7 is not the help line of F2 with the current file's mark"
[ "$(row 6)" = "║                              F1 - ASIA.LOG                                  ║" ] ||
    fail "row 6 is not the help line of F1, unmarked"

press NPage 3 "LANGUAGE KEY ASSIGNMENTS"
[ "$(row 10)" = "║                   E - English                R - LangR                      ║" ] ||
    fail "row 10 is not the language line of E and R"

press IC 3 "Europe 1              - 6001"
press NPage 3 "Europe 21             - 6021"
[ "$(row 12)" = "║  Europe 30             - 6030                                               ║" ] ||
    fail "row 12 is not the last station"
row 23 | grep -qF "Page Up" || fail "the last page has no Page Up marker"

# The clock may tick on row 24 until the end; rows 1 to 23 stand still.
before=$(screen | sed -n '1,23p')
tmx send-keys -t main Escape
wait_for_file "$work/status"
[ "$(cat "$work/status")" = 0 ] || fail "the viewer did not end normally (status $(cat "$work/status"))"
wait_for_row 25 '$'
[ "$(row 25)" = '$' ] || [ "$(row 25)" = '$ ' ] || fail "the prompt is not on row 25: \"$(row 25)\""
[ "$(screen | sed -n '1,23p')" = "$before" ] || fail "the last screen did not stay whole"
[[ $(row 24) =~ ^\ \ 13:10:[0-9][0-9]\ UTC\ +F2\ -\ EUROPE\.LOG\ +1310\ hours\ UTC$ ]] ||
    fail "row 24 is not the last status line: \"$(row 24)\""
echo "ok"
