#!/usr/bin/env bash
# Keys of every kind typed in a real terminal reach the program in the PC
# key encoding; the header shows the PC colours and the clock (set with
# faketime); a blank page can be shown instead and page 0 again; Ctrl-X ends the program and
# the terminal is restored with the last screen still visible.
fake_clock="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/fake_clock.sh"
set -u
keyshow=$1
name=keys-${KEYSHOW_TERM:-default}
. "$(dirname "$0")/keyshow_lib.sh"

clock=""
command -v faketime >/dev/null 2>&1 && clock="'$fake_clock' '2024-03-15 13:29:50'"
start_session "$clock $keyshow; echo \$? > $work/status; stty -a > $work/stty; sleep 60"
wait_for "KEYSHOW"
if [ -n "$clock" ]; then
    screen | grep -qE "KEYSHOW  13:(29:5[0-9]|30:[0-5][0-9])  03-15-2024" || fail "the clock does not follow faketime"
fi

count=0
# Sends the tmux keys $1.. and waits for the next list entry to show $expected.
press() {
    local expected=$1
    shift
    count=$((count + 1))
    tmx send-keys -t main "$@"
    wait_for "$(printf '#%02d %s' "$count" "$expected")"
}

press 97 a
press 55 7
press 13 Enter
# The numeric keypad, which tmux sends in application mode as SS3 sequences.
press 53 KP5
press 48 KP0
press 13 KPEnter
press 43 KP+
press 8 BSpace
press 9 Tab
press 27 Escape
press 0,59 F1
press 0,68 F10
press 0,93 S-F10
press 0,104 M-F1
press 0,113 M-F10
press 0,104 Escape F1   # Esc followed at once by a key is that key with Alt
press 0,16 M-q
press 0,120 M-1
press 0,72 Up
press 0,80 Down
press 0,75 Left
press 0,77 Right
press 0,73 PPage
press 0,81 NPage
press 0,71 Home
press 0,79 End
press 0,82 IC
press 0,83 DC
press 0,141 C-Up
press 0,115 C-Left
press 130 -l "é"
press 27 Escape         # a lone Esc again, after the others
press 65 A

# Colours: 14 on 1 is bright yellow on blue; 28 is light red, blinking.
header=$(tmx capture-pane -e -p -t main | head -1)
grep -qF $'\e[93m\e[44m KEYSHOW' <<<"$header" || fail "the header is not bright yellow on blue: $(cat -v <<<"$header")"
footer=$(tmx capture-pane -e -p -t main | tail -1)
grep -qF $'\e[5m\e[91mblink' <<<"$footer" || fail "row 25 is not blinking light red: $(cat -v <<<"$footer")"

# The blank page shown instead of page 0, which goes on being written, then
# page 0 again as it is now.
count=$((count + 1))
tmx send-keys -t main C-b
wait_gone "KEYSHOW"
screen | grep -q '[^ ]' && fail "page 1 is not blank"
count=$((count + 1))
tmx send-keys -t main C-b
wait_for "$(printf '#%02d 2' "$count")"
wait_for "KEYSHOW"

count=$((count + 1))
tmx send-keys -t main C-x
wait_for_file "$work/stty"
[ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status"), not 0"
check_restored
# The last screen stays: the last entries are still there.
screen | grep -qF "#33 65" || fail "the last screen did not stay visible"
screen | grep -qF "$(printf '#%02d 24' "$count")" || fail "the last screen did not stay visible"
echo "PASS"
