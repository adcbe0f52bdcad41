#!/usr/bin/env bash
# What the viewer sends to a real terminal, read from the pane's raw output:
# the start-up and loading texts reach the terminal while they stand on the
# page; bell bytes from the configuration and a schedule are drawn as their
# glyph and never ring, while the viewer's own bell does; a terminal that
# goes away ends the viewer even with hang-ups ignored; an abort restores
# the terminal; a FIFO as the F1 file is no file; a terminal type without
# cursor addressing is refused.
#   viewer_terminal.sh PATH_TO_TORV18
set -u
viewer=${1:?usage: viewer_terminal.sh PATH_TO_TORV18}
name=viewer-terminal
. "$(dirname "$0")/keyshow_lib.sh"
bells() { tr -cd '\007' <"$work/raw" | wc -c; }

# Files with CR LF line ends, as the PC wrote them; the zone label is $1.
crlf() { sed 's/$/\r/' >"$1"; }
write_configuration() {
    {
        printf '%s  zone\n0  offset\n10  blank delay\nE  language\nASIA.LOG  F1\n' "$1"
        for k in 2 3 4 5 6 7 8 9 10; do echo "F$k.LOG  F$k"; done
        printf '%s\n' "vi  editor" "+1  arguments"
        for l in A B C D E F G H I J K L M N O P Q R S T U V W X Y Z; do
            if [ $l = E ]; then echo "E-English  "; elif [ $l = F ]; then echo "F-French  "; else echo "$l-Lang$l  "; fi
        done
        echo ": end"
    } | crlf "$work/CONFIG.TRV"
}
# Two stations on the air all day, in English and in French; the first
# station's name is $1.
write_schedule() {
    local all_day
    all_day=$(printf 'EE %.0s' $(seq 24))
    {
        echo ": test schedule"
        printf '%s\n' "$1"
        printf '9535   %s\n' "$all_day"
        echo "~"
        echo "Radio Two"
        printf '6010   %s\n' "$(tr E F <<<"$all_day")"
        echo "~"
        echo "=End="
    } | crlf "$work/ASIA.LOG"
}

# Starts the viewer in a fresh session once the pane's output is recorded.
start_recorded() {
    rm -f "$work/go" "$work/raw" "$work/status"
    start_session "while [ ! -e '$work/go' ]; do sleep 0.05; done; cd '$work' && TZ=UTC '$viewer'; echo \$? >'$work/status'"
    tmx pipe-pane -t main -o "cat >>'$work/raw'"
    touch "$work/go"
}

# Waits until the clock on the status line has moved on: some passes of
# the key loop have redrawn it.
wait_for_passes() {
    local first
    first=$(screen | sed -n 24p | cut -c3-10)
    for _ in $(seq 30); do
        sleep 0.1
        [ "$(screen | sed -n 24p | cut -c3-10)" != "$first" ] && return 0
    done
}

# The start-up screen, the loading title and the updating title each reach
# the terminal, though the first page follows at once.
write_configuration UTC
write_schedule "Radio Example"
start_recorded
wait_for "Radio Example"
for text in "Initializing" "Shortwave schedules by the half hour" "Loading ASIA.LOG" "ESCape"; do
    grep -qaF "$text" "$work/raw" || fail "\"$text\" never reached the terminal"
done
tmx send-keys -t main f
wait_for "Radio Two"
grep -qaF "Updating ASIA.LOG" "$work/raw" || fail "\"Updating ASIA.LOG\" never reached the terminal"

# Bell bytes in the zone label and a station name show as their glyph and
# ring nothing, pass after pass; PgUp on the first page rings the viewer's
# own bell once.
write_configuration "U$(printf '\a')C"
write_schedule "Radio$(printf '\a')Example"
start_recorded
wait_for "Radio•Example"
wait_for "U•C"
wait_for_passes
[ "$(bells)" = 0 ] || fail "$(bells) bell bytes reached the terminal from the files"
tmx send-keys -t main PPage
for _ in $(seq 100); do
    [ "$(bells)" != 0 ] && break
    sleep 0.1
done
wait_for_passes
[ "$(bells)" = 1 ] || fail "PgUp on the first page rang $(bells) bells, not 1"

# With hang-ups ignored, closing the terminal still ends the viewer.
start_session "trap '' HUP; cd '$work' && TZ=UTC exec '$viewer'"
wait_for "Radio•Example"
pid=$(tmx display -p -t main '#{pane_pid}')
[ -n "$pid" ] || fail "no pane process"
grep -q '^SigIgn:.*[13579bdf]$' "/proc/$pid/status" 2>/dev/null ||
    fail "the viewer does not ignore SIGHUP: $(grep SigIgn "/proc/$pid/status")"
tmx kill-server
# Ended: gone, or a zombie that nobody has collected yet.
ended() { [ ! -e "/proc/$pid" ] || grep -q '^State:.*Z' "/proc/$pid/status" 2>/dev/null; }
for _ in $(seq 100); do
    ended && break
    sleep 0.1
done
if ! ended; then
    ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null)
    kill -KILL "$pid" 2>/dev/null
    fail "the viewer still runs 10 s after its terminal closed ($ticks clock ticks of CPU)"
fi

# An abort restores the terminal, ends with the status of an abort and
# leaves the last screen standing.
rm -f "$work/status" "$work/stty"
start_session "ulimit -c 0; cd '$work' && TZ=UTC '$viewer'; echo \$? >'$work/status'; stty -a >'$work/stty'; sleep 60"
wait_for "Radio•Example"
pid=$(pgrep -P "$(tmx display -p -t main '#{pane_pid}')" -x TORV18)
[ -n "$pid" ] || fail "no viewer process"
kill -ABRT "$pid"
wait_for_file "$work/stty"
[ "$(cat "$work/status")" = 134 ] || fail "abort: exit status $(cat "$work/status"), not 134"
check_restored
screen | grep -qF "Radio•Example" || fail "abort: the last screen did not stay"

# A FIFO as the F1 file is no file: the viewer says so and ends instead of
# waiting at the open for a writer.
mkdir "$work/fifo"
cp "$work/CONFIG.TRV" "$work/fifo/"
mkfifo "$work/fifo/ASIA.LOG"
rm -f "$work/status"
start_session "cd '$work/fifo' && TZ=UTC '$viewer'; echo \$? >'$work/status'; sleep 60"
wait_for_file "$work/status"
[ "$(cat "$work/status")" = 1 ] || fail "a FIFO as F1: exit status $(cat "$work/status"), not 1"
screen | grep -qF "File ASIA.LOG  Not found....." || fail "a FIFO as F1: no message"

# A terminal type without cursor addressing gets the message of an unknown one.
rm -f "$work/status" "$work/err"
start_session "cd '$work' && TERM=dumb '$viewer' 2>'$work/err'; echo \$? >'$work/status'; sleep 60"
wait_for_file "$work/status"
[ "$(cat "$work/status")" = 1 ] || fail "TERM=dumb: exit status $(cat "$work/status"), not 1"
grep -qF 'TORV18 cannot use the terminal type "dumb".' "$work/err" || fail "TERM=dumb: $(cat "$work/err")"
echo "ok"
