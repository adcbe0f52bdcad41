#!/usr/bin/env bash
# Printing in a real terminal: Tab to a printer that is a file (the raw PC
# bytes appended, CR LF), to a missing directory and to a failing command
# (the message, one key, and Tab prints again), to no command at all ("|"),
# and to a command that never ends (a printer failure within seconds, not a
# hang).
#   viewer_print.sh PATH_TO_TORV18
set -u
viewer=${1:?usage: viewer_print.sh PATH_TO_TORV18}
name=viewer-print
. "$(dirname "$0")/excursion_lib.sh"

write_config
write_example_schedule
printout=$work/out.prn

# Line $1 of the printout, as bytes, without its CR LF; fails when the CR is missing.
printed_line() {
    local line
    line=$(LC_ALL=C sed -n "${1}p" "$printout")
    [ "${line: -1}" = $'\r' ] || fail "line $1 of the printout does not end in CR LF"
    printf '%s' "${line%$'\r'}"
}
rule=$(printf '\xCD%.0s' $(seq 79))

start_viewer "TORV_PRINTER=$printout"
printf 'an earlier printout\r\n' >"$printout"
keys Tab
wait_for_row 24 "hours UTC" # the status line replaces " Printing......"
export LC_ALL=C
[ "$(wc -l <"$printout")" = 8 ] || fail "the printout is not one line and six header lines and one result"
[ "$(printed_line 1)" = "an earlier printout" ] || fail "the printout was not appended"
[ "$(printed_line 2)" = "$(printf '%25s%s%24s' '' 'TORV ver. 1.8 -- Shortwave Log' '')" ] ||
    fail "header line 1"
[ "$(printed_line 3)" = "$rule" ] || fail "header line 2 is not the rule in PC bytes"
[ "$(printed_line 4)" = "$(printf '%19s%s%19s' '' ' Schedule for English Language Broadcasts' '')" ] ||
    fail "header line 3"
[ "$(printed_line 5)" = "" ] || fail "header line 4 is not empty"
[[ $(printed_line 6) =~ ^\ \ 13:3[0-9]:[0-9][0-9]\ UTC\ {19}F1\ -\ ASIA\.LOG\ {17}1330\ hours\ UTC\ \ $ ]] ||
    fail "header line 5 is not the status line: \"$(printed_line 6)\""
[ "$(printed_line 7)" = "$rule" ] || fail "header line 6"
[ "$(printed_line 8)" = "$(printf '%-75s' 'Radio Example         - 9535  11720')" ] ||
    fail "the result line as the page shows it"
export LC_ALL=C.UTF-8
end_viewer

for target in "$work/missing/out.prn" "|cat >/dev/null; exit 1" "|sleep 60" "|" "|  "; do
    start_viewer "TORV_PRINTER=$target"
    for attempt in 1 2; do
        keys Tab
        wait_for_row 24 " Printer Not Ready......"
        settle
        keys x
        wait_for_row 24 "hours UTC"
        settle
    done
    end_viewer
done
echo "ok"
