#!/usr/bin/env bash
# Figures of a new user's first run, each from a fresh clone of the last commit in a
# scratch folder:
#  - make demo: the seconds from the command to the viewer's first screen in a real
#    terminal (tmux, 80 x 25), and the packages it would install (none are: the
#    packages it needs must be present, or it stops and names them);
#  - beside it, the seconds that configuring and building the three programs alone
#    take, with the same number of jobs.
# Each is run REPEATS times, alternately; it prints every run and the medians. It
# measures; it asserts nothing.
#   tools/first-run-figures.sh [REPEATS] [JOBS]
set -eu
repeats=${1:-3}
jobs=${2:-$(nproc 2>/dev/null || echo 2)}
top=$(cd "$(dirname "$0")/.." && pwd)
for tool in tmux git cmake make awk; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 1; }
done

export LANG=C.UTF-8 LC_ALL=C.UTF-8
socket="torv-first-run-$$"
work=$(mktemp -d)
tmx() { tmux -u -L "$socket" -f /dev/null "$@"; }
trap 'tmx kill-server >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "make demo would install: $(TORV_DEPS_INSTALL=no "$top/tools/deps.sh" demo >/dev/null 2>&1 &&
    echo "nothing (every package is present)" || echo "missing packages, as tools/deps.sh demo lists")"

# make demo until the viewer's frame stands on row 1 (the viewer draws over what make
# printed); then Esc ends it.
demo_run() { # folder; prints the seconds
    local clone=$1/clone status=$1/status start
    git clone -q "$top" "$clone"
    start=$(now)
    tmx new-session -d -x 80 -y 25 -s demo \
        "cd '$clone' && TORV_DEPS_INSTALL=no make demo JOBS=$jobs; echo \$? >'$status'"
    until tmx capture-pane -p -t demo 2>/dev/null | head -1 | grep -qF "TORV ver. 1.8"; do
        if [ -s "$status" ]; then
            echo "make demo ended before the first screen:" >&2
            tmx capture-pane -p -t demo >&2
            return 1
        fi
        sleep 0.05
    done
    seconds "$start" "$(now)"
    echo
    for _ in $(seq 100); do
        [ -s "$status" ] && break
        tmx send-keys -t demo Escape
        sleep 0.2
    done
    tmx kill-server >/dev/null 2>&1 || true
}

# The configuration and build of the three programs alone, as make demo does them.
programs_run() { # folder; prints the seconds
    local clone=$1/clone start
    git clone -q "$top" "$clone"
    start=$(now)
    cmake -S "$clone" -B "$clone/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORV_TESTS=OFF \
        -DTORV_BENCH=OFF --log-level=WARNING >/dev/null
    cmake --build "$clone/build" -j "$jobs" --target programs >/dev/null
    seconds "$start" "$(now)"
    echo
}

: >"$work/demo"
: >"$work/programs"
for i in $(seq "$repeats"); do
    mkdir "$work/d$i" "$work/p$i"
    demo_run "$work/d$i" >>"$work/demo"
    programs_run "$work/p$i" >>"$work/programs"
    echo "run $i: make demo to its first screen $(tail -1 "$work/demo") s;" \
        "the three programs alone $(tail -1 "$work/programs") s"
    rm -rf "$work/d$i" "$work/p$i"
done
echo "median of $repeats, $jobs jobs on $(nproc) cores (load $(cut -d' ' -f1-3 /proc/loadavg)):"
echo "  make demo to its first screen: $(median <"$work/demo") s"
echo "  configuring and building the three programs alone: $(median <"$work/programs") s"
