#!/usr/bin/env bash
# The frequency search in a real terminal: the prompt on row 24, the box of
# the worked example's frequency list, the marker of a frequency that the
# list lacks, and the page again after a key.
#   viewer_search.sh PATH_TO_TORV18
set -u
viewer=${1:?usage: viewer_search.sh PATH_TO_TORV18}
name=viewer-search
. "$(dirname "$0")/excursion_lib.sh"

write_config
write_example_schedule
write_example_list
start_viewer
before=$(inside)

box_row() { local line; line=$(row "$1"); printf '%s' "${line:21:35}"; }
rule=$(printf '═%.0s' $(seq 33))
blank33=$(printf '%33s' '')

keys 9 5 3 5
wait_for_row 24 "9535"
[[ $(row 24) == *" Enter SEARCH Frequency"* ]] || fail "row 24 has no prompt"
keys Enter
wait_for_row 7 "9535  - Radio Example"
[ "$(box_row 5)" = "╔${rule}╗" ] || fail "row 5 is not the top of the box"
[ "$(box_row 6)" = "║${blank33}║" ] || fail "row 6 is not empty inside the box"
[ "$(box_row 7)" = "║  9535  - Radio Example          ║" ] || fail "row 7: the first 9535"
[ "$(box_row 8)" = "║  9535  - Sample Service         ║" ] || fail "row 8: the second 9535"
[ "$(box_row 9)" = "║  11720 - Radio Example          ║" ] || fail "row 9: the next frequency"
for r in 10 11 12 13 14 15 16 17; do
    [ "$(box_row $r)" = "║${blank33}║" ] || fail "row $r is not empty inside the box"
done
[ "$(box_row 18)" = "╚${rule}╝" ] || fail "row 18 is not the bottom of the box"
[[ $(row 24) != *Searching* && $(row 24) != *SEARCH* ]] || fail "row 24 still shows a prompt"
# The lines of the searched frequency are yellow, the next one is not.
coloured=$(tmx capture-pane -p -e -t "s$session" | sed -n '7p;9p')
[[ $(sed -n 1p <<<"$coloured") == *$'\e[93m'* || $(sed -n 1p <<<"$coloured") == *$'\e[1m\e[33m'* ]] ||
    fail "the 9535 line is not yellow: $(sed -n 1p <<<"$coloured" | od -c | head -3)"

keys x
wait_gone 7 "9535  - Radio Example"
[ "$(inside)" = "$before" ] || fail "the page did not come back as it was"

settle
keys 1 0 0 0 0 Enter
wait_for_row 9 "10000  - not found"
[ "$(box_row 7)" = "║  9535  - Radio Example          ║" ] || fail "row 7 before the marker"
[ "$(box_row 10)" = "║  11720 - Radio Example          ║" ] || fail "row 10 after the marker"
keys x
wait_gone 9 "not found"
end_viewer
echo "ok"
