#!/usr/bin/env bash
# A failure at start-up in a real terminal: without CONFIG.TRV the viewer
# shows the start-up frame and the message, ends with status 1, and its whole
# screen (row 1 included) is still there above the shell's next prompt.
#   viewer_startup_failure.sh PATH_TO_TORV18
set -u
viewer=${1:?usage: viewer_startup_failure.sh PATH_TO_TORV18}
name=viewer-startup-failure
. "$(dirname "$0")/viewer_lib.sh"

start_shell
type_line "'$viewer'; echo \$? >status"
wait_for_file "$work/status"
[ "$(cat "$work/status")" = 1 ] || fail "the viewer did not end with status 1 (status $(cat "$work/status"))"
wait_for_row 25 '$'

[ "$(row 1)" = "╔══════════════════════════════╡ TORV ver. 1.8 ╞══════════════════════════════╗" ] ||
    fail "row 1 is not the frame with its title"
for r in $(seq 2 22); do
    [ "$(row "$r")" = "║                                                                             ║" ] ||
        fail "row $r is not the empty inside of the frame"
done
row 23 | grep -qE '^╚═{16}╡.{43}╞═{16}╝$' || fail "row 23 is not the bottom edge with the credit line"
# The message centred in 79 columns (the pane drops the blanks at the end).
[ "$(row 24)" = "$(printf '%25s' '')File CONFIG.TRV Not found....." ] ||
    fail "row 24 is not the message: \"$(row 24)\""
[ "$(row 25)" = '$' ] || [ "$(row 25)" = '$ ' ] || fail "the prompt is not on row 25: \"$(row 25)\""
echo "ok"
