#!/usr/bin/env bash
# What a user of a terminal program expects, in a real terminal: NO_COLOR
# (not empty) draws without colours, only reverse and bold; ">" and "<" step
# the search time; a function key whose file is missing leaves the help
# screen as it was; a missing frequency list costs a key, and Esc then ends
# the viewer normally.
#   viewer_rough_edges.sh PATH_TO_TORV18
set -u
viewer=${1:?usage: viewer_rough_edges.sh PATH_TO_TORV18}
name=viewer-rough-edges
. "$(dirname "$0")/excursion_lib.sh"

write_config
write_example_schedule

# The parameters of the colour-setting sequences of the screen, one a line
# (none when the screen is drawn without colours).
colour_parameters() {
    tmx capture-pane -p -e -t "s$session" | grep -o $'\e\[[0-9;]*m' | tr -d $'\e[m' | tr ';' '\n' |
        awk '($1 >= 30 && $1 <= 38) || ($1 >= 40 && $1 <= 48) || ($1 >= 90 && $1 <= 97) || ($1 >= 100 && $1 <= 107)'
}
all_parameters() {
    tmx capture-pane -p -e -t "s$session" | grep -o $'\e\[[0-9;]*m' | tr -d $'\e[m' | tr ';' '\n'
}

start_viewer NO_COLOR=1
[ -z "$(colour_parameters)" ] || fail "NO_COLOR=1: colours are drawn: $(colour_parameters | sort -u | tr '\n' ' ')"
all_parameters | grep -qx 7 || fail "NO_COLOR=1: the status line is not in reverse"
all_parameters | grep -qx 1 || fail "NO_COLOR=1: the bright frame is not bold"
end_viewer

start_viewer NO_COLOR=
[ -n "$(colour_parameters)" ] || fail "an empty NO_COLOR takes the colours away"

# The shifted "." and ",".
keys '>'
wait_for_row 24 "+ .5 hour"
settle
keys '<'
wait_for_row 24 "1330 hours UTC"
settle

# F4 names F4.LOG, which is missing: the help screen and its marker stay.
keys IC
wait_for_row 3 "FUNCTION KEY ASSIGNMENTS"
settle
keys F4
wait_for_row 24 "File F4.LOG  Not found"
keys x
wait_for_row 24 "hours UTC"
[[ $(row 3) == *"FUNCTION KEY ASSIGNMENTS"* ]] || fail "the help screen did not stay"
[[ $(row 23) == *"Page Down"* ]] || fail "the help screen's marker is gone"
settle
keys Escape
wait_for_row 3 "Radio Example         - 9535  11720"
settle

# No frequency list: its message, a key, and the schedule again.
keys 9 Enter
wait_for_row 24 "File KORVELIN.DAT Not found"
keys x
wait_for_row 24 "hours UTC"
[ -z "$(cat "$work/status" 2>/dev/null)" ] || fail "the viewer ended"
[[ $(row 3) == *"Radio Example         - 9535  11720"* ]] || fail "the schedule did not come back"
settle
end_viewer
echo "ok"
