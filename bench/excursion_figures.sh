#!/usr/bin/env bash
# Figures of the viewer's excursions in a real terminal (tmux, 80 x 25):
#  - search: from Enter to the box on the screen, on a frequency list of
#    3000 entries, for a frequency in its middle and one above them all;
#  - back: from the moment the shell or the editor ends to the screen whole
#    again (rows 1 to 23 as before; the child scribbles over the terminal).
# Each figure is the median and the largest of several runs, in ms. They
# include the time tmux takes to pass a key and to show its screen, so they
# are upper bounds for the viewer itself; the first figure is that round
# trip alone.
#   excursion_figures.sh [PATH_TO_TORV18] [RUNS]
set -u
viewer=${1:-$(cd "$(dirname "$0")/.." && pwd)/TORV18}
runs=${2:-15}
for tool in tmux; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 0; }
done
[ -x "$viewer" ] || { echo "no viewer at $viewer"; exit 1; }

export LANG=C.UTF-8 LC_ALL=C.UTF-8
socket="torv-figures-$$"
work=$(mktemp -d)
tmx() { tmux -u -L "$socket" -f /dev/null "$@"; }
trap 'tmx kill-server >/dev/null 2>&1; rm -rf "$work"' EXIT
screen() { tmx capture-pane -p -t main; }
now_ns() { date +%s%N; }

crlf() { sed 's/$/\r/' >"$1"; }
{
    printf '%s\n' "UTC  zone" "0  offset" "10  blank delay" "E  language" "ASIA.LOG  F1"
    for k in 2 3 4 5 6 7 8 9 10; do echo "F$k.LOG  F$k"; done
    printf '%s\n' "vi  editor" "+1  arguments"
    for l in A B C D E F G H I J K L M N O P Q R S T U V W X Y Z; do echo "$l-Lang$l  "; done
    echo ": end"
} | crlf "$work/CONFIG.TRV"
# Forty stations on the air all day in English (the first grid columns of every hour).
{
    for i in $(seq 40); do
        echo "Station $i"
        line=$(printf '%-79s' $((6000 + i)))
        for c in $(seq 8 3 77); do line="${line:0:c-1}EE${line:c+1}"; done
        echo "$line"
        echo "~"
    done
    echo "=End="
} | crlf "$work/ASIA.LOG"
# 3000 entries from 2300 up in steps of 7.
awk 'BEGIN { f = 2300; for (i = 0; i < 3000; i++) { printf "%-6d- Station number %d\n", f, i; f += 7 } print ""; print "" }' |
    crlf "$work/KORVELIN.DAT"
# The child: scribbles over the terminal, notes when it ends, and ends.
cat >"$work/child.sh" <<'SCRIPT'
#!/bin/sh
printf '\033[H\033[2Jthe child has the terminal\n'
date +%s%N >"$(dirname "$0")/ended"
SCRIPT
chmod +x "$work/child.sh"

tmx start-server \; new-session -d -x 80 -y 25 -s main \
    "cd '$work' && env TZ=UTC COMSPEC='$work/child.sh' '$viewer'"
for _ in $(seq 200); do screen | grep -q "Station 1 " && break; sleep 0.05; done
sleep 0.5

# The milliseconds from $1 to $2 (both in ns).
ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f\n", (b - a) / 1000000 }'; }

# Prints the median and the largest of the figures given.
summary() {
    sort -n | awk '{ v[NR] = $1 } END { printf "median %.1f ms, largest %.1f ms (%d runs)\n", v[int((NR + 1) / 2)], v[NR], NR }'
}

# The round trip of tmux itself: a digit typed into the search prompt, which
# the viewer shows on row 24 at once; Backspace takes it away again.
baseline_figures() {
    local i t0 t1
    tmx send-keys -t main 1
    for _ in $(seq 200); do screen | sed -n 24p | grep -q "SEARCH" && break; done
    for i in $(seq "$runs"); do
        t0=$(now_ns)
        tmx send-keys -t main 7
        until screen | sed -n 24p | grep -q "17"; do :; done
        t1=$(now_ns)
        ms "$t0" "$t1"
        tmx send-keys -t main BSpace
        until ! screen | sed -n 24p | grep -q "17"; do :; done
    done
    tmx send-keys -t main Enter
    until screen | sed -n 5p | grep -q "╔"; do :; done
    tmx send-keys -t main x
    until ! screen | sed -n 5p | grep -q "╔"; do :; done
    sleep 0.3
}

search_figures() { # typed frequency
    local i t0 t1
    for i in $(seq "$runs"); do
        tmx send-keys -t main $(echo "$1" | sed 's/./& /g')
        for _ in $(seq 200); do screen | sed -n 24p | grep -qF "$1" && break; done
        t0=$(now_ns)
        tmx send-keys -t main Enter
        until screen | sed -n 7p | grep -q "Station number\|not found"; do :; done
        t1=$(now_ns)
        ms "$t0" "$t1"
        tmx send-keys -t main x
        until ! screen | sed -n 5p | grep -q "╔"; do :; done
        sleep 0.3
    done
}

back_figures() { # key
    local i before t1
    before=$(screen | sed -n '1,23p')
    for i in $(seq "$runs"); do
        rm -f "$work/ended"
        tmx send-keys -t main "$1"
        until [ -s "$work/ended" ] && [ "$(screen | sed -n '1,23p')" = "$before" ]; do :; done
        t1=$(now_ns)
        ms "$(cat "$work/ended")" "$t1"
        sleep 0.3
    done
}

echo "tmux round trip (a digit shown on row 24):             $(baseline_figures | summary)"
echo "search box, 3000 entries, a frequency in the middle:  $(search_figures 12745 | summary)"
echo "search box, 3000 entries, above every entry:          $(search_figures 99999 | summary)"
echo "back from the shell (Alt-F1), screen whole:           $(back_figures M-F1 | summary)"
echo "back from the editor (Alt-F10), file read, screen whole: $(back_figures M-F10 | summary)"
