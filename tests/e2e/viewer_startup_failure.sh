#!/usr/bin/env bash
# A failure at start-up in a real terminal: without CONFIG.TRV the viewer
# shows the start-up frame and the message, ends with status 1, and its whole
# screen (row 1 included) is still there above the shell's next prompt: on
# row 25 of an 80 x 25 terminal, on the row under the page of a taller one.
#   viewer_startup_failure.sh PATH_TO_TORV18
set -u
viewer=${1:?usage: viewer_startup_failure.sh PATH_TO_TORV18}
name=viewer-startup-failure
. "$(dirname "$0")/viewer_lib.sh"

# $1 rows: the prompt comes on row 25 of an 80 x 25 terminal, under the page
# on a taller one.
check_whole_screen() {
    local prompt_row=$(($1 > 25 ? 26 : 25))
    rm -f "$work/status"
    start_shell "$1"
    type_line "'$viewer'; echo \$? >status"
    wait_for_file "$work/status"
    [ "$(cat "$work/status")" = 1 ] || fail "the viewer did not end with status 1 (status $(cat "$work/status"))"
    wait_for_row $prompt_row '$'

    [ "$(row 1)" = "╔══════════════════════════════╡ TORV ver. 1.8 ╞══════════════════════════════╗" ] ||
        fail "$1 rows: row 1 is not the frame with its title"
    for r in $(seq 2 22); do
        [ "$(row "$r")" = "║                                                                             ║" ] ||
            fail "$1 rows: row $r is not the empty inside of the frame"
    done
    row 23 | grep -qE '^╚═{16}╡.{43}╞═{16}╝$' || fail "$1 rows: row 23 is not the bottom edge with the credit line"
    # The message centred in 79 columns (the pane drops the blanks at the end).
    [ "$(row 24)" = "$(printf '%25s' '')File CONFIG.TRV Not found....." ] ||
        fail "$1 rows: row 24 is not the message: \"$(row 24)\""
    [ "$(row $prompt_row)" = '$' ] || [ "$(row $prompt_row)" = '$ ' ] ||
        fail "$1 rows: the prompt is not on row $prompt_row: \"$(row $prompt_row)\""
    tmx kill-server
}
check_whole_screen 25
check_whole_screen 30
echo "ok"
