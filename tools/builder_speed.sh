#!/usr/bin/env bash
# The builder's largest run as a whole process beside GNU sort on the same
# entries: ten schedule files of 300 frequencies each, 3000 entries that
# read back in falling order (every pair out of order), the screen sent to
# /dev/null; sort -s -n gets the same 3000 entry lines in the same order.
# Prints both figures from one run of hyperfine, and from bench/turns, which
# runs the two in turns so that a load that changes meanwhile is shared
# fairly between them (or from a plain loop when neither is there).
# With more builds after FILES, their builders run on the same files in
# turns with BUILD's instead, so that one version can be measured beside
# another (say, with and without a piece of its code).
#   builder_speed.sh [BUILD] [FILES] [OTHER_BUILD...]   (FILES: 1 to 10, 300 entries each)
set -eu
build=$(realpath "${1:-build}")
others=()
for other in "${@:3}"; do others+=("$(realpath "$other")"); done
korvelin=$build/KORVELIN
csv=${TORV_BENCH_CSV:-$(dirname "$(realpath "$0")")/../data/eibi-b24.csv}
work=$(mktemp -d /tmp/korvelin-speed-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Station names from the EiBi schedule when it is there (column 5 of its
# CSV), otherwise numbered ones.
if [ -r "$csv" ]; then
    awk -F';' 'NR > 1 && $5 ~ /^[A-Za-z]/ { print substr($5, 1, 30) }' "$csv" >names
fi
[ -s names ] || seq 1 500 | sed 's/^/Station number /' >names
awk -v files="${2:-10}" -v blocks=100 -v perBlock=3 '
    { name[n++] = $0 }
    END {
        f = 26000; s = 0
        for (k = 1; k <= files; k++) {
            out = "BAND" k ".LOG"
            printf ":Schedule %d\r\n", k >out
            for (b = 0; b < blocks; b++) {
                printf "%s\r\n", name[s++ % n] >out
                for (j = 0; j < perBlock; j++) {
                    printf "%-7d", f-- >out
                    for (h = 0; h < 24; h++) printf "%s", (h >= 6 && h < 10 ? "EE " : "   ") >out
                    printf "\r\n" >out
                }
                printf "~\r\n" >out
            }
            printf "=End=\r\n" >out
            close(out)
        }
    }' names
names=$(ls BAND*.LOG | sort -V | tr '\n' ' ')
run="$korvelin $names"
$run >/dev/null
entries=$((300 * ${2:-10}))
[ "$(wc -l <KORVELIN.DAT)" -eq $((entries + 2)) ] || { echo "the run did not make $entries entries"; exit 1; }
# The same entries as sort sees them: the list's lines in their read-back
# (falling) order.
head -n $entries KORVELIN.DAT | tac >entries.txt
sorted="sort -s -n entries.txt -o /dev/null"
cmp -s <(sort -s -n entries.txt) <(head -n $entries KORVELIN.DAT) ||
    echo "note: sort -s -n orders these entries otherwise than the builder"

if [ ${#others[@]} -gt 0 ]; then
    runs=("$run")
    $run >screen.base
    cp KORVELIN.DAT list.base
    for other in "${others[@]}"; do
        runs+=("$other/KORVELIN $names")
        "$other/KORVELIN" $names >screen.other
        cmp -s screen.base screen.other && cmp -s list.base KORVELIN.DAT ||
            echo "note: $other/KORVELIN shows or writes other bytes than $build/KORVELIN"
    done
    echo "In turns, ${TORV_ROUNDS:-1000} rounds:"
    "$build/bench/turns" "${TORV_ROUNDS:-1000}" "${runs[@]}"
    exit 0
fi

shown=0
if command -v hyperfine >/dev/null 2>&1; then
    hyperfine -N --warmup 30 --runs 300 --output=null "$run" "$sorted"
    shown=1
fi
if [ -x "$build/bench/turns" ]; then
    echo "In turns, 500 rounds:"
    "$build/bench/turns" 500 "$run" "$sorted"
    shown=1
fi
if [ -x "$build/bench/replace_figures" ]; then
    echo "The disk's share (the run's floor once its list is known):"
    "$build/bench/replace_figures" 200
fi
[ $shown -eq 0 ] || exit 0
# A plain loop: the mean wall time of each, in turns.
rounds=200
declare -A total=([builder]=0 [sort]=0)
for ((i = 0; i < rounds; i++)); do
    for what in builder sort; do
        cmd=$run
        [ $what = sort ] && cmd=$sorted
        start=$(date +%s%N)
        $cmd >/dev/null
        total[$what]=$((total[$what] + $(date +%s%N) - start))
    done
done
for what in builder sort; do
    printf '%-8s %.2f ms mean over %d runs\n' "$what" "$(echo "${total[$what]} / $rounds / 1000000" | bc -l)" $rounds
done
