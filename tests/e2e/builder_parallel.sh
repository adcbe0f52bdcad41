#!/usr/bin/env bash
# Two builder runs started side by side in one folder, round after round:
# the list left is always the whole list of one of them, and a run that
# ends with status 0 has shown (and so written) its own whole list. The
# schedules are made here (about the size of a band's share of a season)
# unless a folder of schedules holding 31M.LOG, LW-MW.LOG and TROPICAL.LOG
# is given. Prints the figures; fails on any bad round.
#   builder_parallel.sh PATH_TO_KORVELIN [ROUNDS] [SCHEDULE_FOLDER]
set -u
K=$(realpath "${1:?usage: builder_parallel.sh PATH_TO_KORVELIN [ROUNDS] [SCHEDULE_FOLDER]}")
rounds=${2:-40}
schedules=${3:-}
dir=$(mktemp -d /tmp/korvelin-parallel-XXXXXX)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1

if [ -n "$schedules" ]; then
    cp "$schedules"/31M.LOG "$schedules"/LW-MW.LOG "$schedules"/TROPICAL.LOG .
else
    # count blocks of three frequencies each from base on, under names of
    # 21 characters.
    makeLog() { # file count base
        awk -v count="$2" -v base="$3" -v tag="${1%.LOG}" 'BEGIN {
            for (k = 1; k <= count; k++) {
                printf "%-9s %011d\r\n", tag, k
                for (j = 0; j < 3; j++) printf "%-7d EE   XX\r\n", base + 3 * k + j
                printf "~\r\n"
            }
            printf "=End=\r\n" }' >"$1"
    }
    makeLog 31M.LOG 200 9400
    makeLog LW-MW.LOG 100 150
    makeLog TROPICAL.LOG 100 2300
fi
oldList=$'9535  - Old Station\r\n\r\n\r\n'

# What a run shows of the list it writes: the stream from the heading of
# the list to the elapsed time, rows joined.
shownList() { # screen file
    tr -d '\n' <"$1" | sed -n 's/.*\(WRITING -  KORVELIN\.DAT.*\)Time -.*/\1/p'
}

# Each run alone first: its whole list and what it shows of it.
"$K" 31M.LOG >solo-a.out || { echo "FAIL: the first run alone failed"; exit 1; }
cp KORVELIN.DAT list-a
"$K" LW-MW.LOG TROPICAL.LOG >solo-b.out || { echo "FAIL: the second run alone failed"; exit 1; }
cp KORVELIN.DAT list-b
shownA=$(shownList solo-a.out)
shownB=$(shownList solo-b.out)
cmp -s list-a list-b && { echo "FAIL: the two runs make the same list"; exit 1; }

notWhole=0 trailerOnly=0 failedRuns=0 wrongShown=0 waited=0 leftOver=0
for ((round = 1; round <= rounds; round++)); do
    printf '%s' "$oldList" >KORVELIN.DAT
    "$K" 31M.LOG >a.out 2>&1 &
    a=$!
    "$K" LW-MW.LOG TROPICAL.LOG >b.out 2>&1 &
    b=$!
    wait $a
    statusA=$?
    wait $b
    statusB=$?
    if ! cmp -s KORVELIN.DAT list-a && ! cmp -s KORVELIN.DAT list-b; then
        notWhole=$((notWhole + 1))
        [ "$(cat KORVELIN.DAT)" = $'\r\n\r' ] && trailerOnly=$((trailerOnly + 1))
    fi
    [ $statusA = 0 ] || failedRuns=$((failedRuns + 1))
    [ $statusB = 0 ] || failedRuns=$((failedRuns + 1))
    [ $statusA = 0 ] && [ "$(shownList a.out)" != "$shownA" ] && wrongShown=$((wrongShown + 1))
    [ $statusB = 0 ] && [ "$(shownList b.out)" != "$shownB" ] && wrongShown=$((wrongShown + 1))
    grep -qF " Waiting for another KORVELIN run in this folder......" a.out b.out &&
        waited=$((waited + 1))
    extra=$(ls -A | grep -vxE '31M\.LOG|LW-MW\.LOG|TROPICAL\.LOG|KORVELIN\.DAT|list-[ab]|(solo-)?[ab]\.out')
    [ -n "$extra" ] && leftOver=$((leftOver + 1))
done

echo "$rounds rounds of two runs side by side:"
echo "  rounds whose list is not one whole run's: $notWhole (of them, two empty lines: $trailerOnly)"
echo "  runs that ended with status 0 without their whole list: $wrongShown"
echo "  runs that failed: $failedRuns"
echo "  rounds that left other files in the folder: $leftOver"
echo "  rounds in which a run waited for the other: $waited"
if [ $notWhole = 0 ] && [ $wrongShown = 0 ] && [ $failedRuns = 0 ] && [ $leftOver = 0 ]; then
    echo "PASS"
else
    echo "FAIL"
    exit 1
fi
