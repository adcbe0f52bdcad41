#!/usr/bin/env bash
# tools/deps.sh with stand-ins for dpkg-query, apt-get and id, so that nothing is
# installed: for make demo it asks only for what the three programs need to build and
# run, without what those packages merely recommend; for the tests, for all of it. It
# installs only as root and not with TORV_DEPS_INSTALL=no, and then prints the one
# command to run in lines that fit 80 columns. The Makefile calls it so: make demo with
# "demo", then builds only the programs; make test without.
#   deps_script.sh REPO_TOP
set -u
top=${1:?usage: deps_script.sh REPO_TOP}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# dpkg-query knows the packages of INSTALLED as installed; apt-get notes its arguments;
# id gives the user of FAKE_UID.
mkdir -p "$work/bin"
cat >"$work/bin/dpkg-query" <<'SCRIPT'
#!/bin/sh
for p in $INSTALLED; do
    [ "$p" = "$3" ] && { printf 'install ok installed'; exit 0; }
done
exit 1
SCRIPT
cat >"$work/bin/apt-get" <<'SCRIPT'
#!/bin/sh
echo "$*" >>"$APT_LOG"
SCRIPT
cat >"$work/bin/id" <<'SCRIPT'
#!/bin/sh
echo "$FAKE_UID"
SCRIPT
chmod +x "$work/bin"/*
export APT_LOG=$work/apt.log

# Runs deps.sh; its output in $work/out, its status in $status.
deps() { # installed packages, uid, TORV_DEPS_INSTALL, arguments...
    local installed=$1 uid=$2 install=$3
    shift 3
    : >"$APT_LOG"
    status=0
    PATH=$work/bin:$PATH INSTALLED=$installed FAKE_UID=$uid TORV_DEPS_INSTALL=$install \
        bash "$top/tools/deps.sh" "$@" >"$work/out" 2>&1 || status=$?
}
# The packages of the apt-get install line, one a line, and its options.
installed_packages() { grep '^install ' "$APT_LOG" | tr ' ' '\n' | grep -v '^-\|^install$\|^$'; }
# The packages of the printed command: from "sudo apt-get install -y" to the end.
printed_packages() {
    sed -n '/sudo apt-get install -y/,$p' "$work/out" | sed 's/.*sudo apt-get install -y//; s/\\$//' |
        tr ' ' '\n' | grep -v '^$'
}
check_lines() {
    local long
    long=$(awk 'length($0) > 80' "$work/out")
    [ -z "$long" ] || fail "$1: lines wider than 80 columns: $long"
}

# As root with nothing installed: what each asks apt-get for.
deps "" 0 "" demo
[ "$status" = 0 ] || fail "demo as root: status $status: $(cat "$work/out")"
demo=$(installed_packages | sort)
grep -q '^install .*--no-install-recommends' "$APT_LOG" || fail "demo: recommended packages are installed too: $(cat "$APT_LOG")"
check_lines "demo as root"
deps "" 0 ""
[ "$status" = 0 ] || fail "tests as root: status $status: $(cat "$work/out")"
all=$(installed_packages | sort)
check_lines "tests as root"
# The programs need a compiler, CMake, make, ncurses, libcurl and Hamlib; nothing of the tests'.
for p in g++ cmake make libncurses-dev libcurl4-openssl-dev libhamlib-dev; do
    grep -qx -- "$p" <<<"$demo" || fail "demo does not install $p: $demo"
done
for p in libgtest-dev libbenchmark-dev tmux faketime clang llvm lintian cups-daemon hyperfine strace python3 \
    libhamlib-utils; do
    grep -qx -- "$p" <<<"$demo" && fail "demo installs $p, which only the tests need"
    grep -qx -- "$p" <<<"$all" || fail "the tests' packages lack $p"
done
extra=$(comm -23 <(echo "$demo") <(echo "$all"))
[ -z "$extra" ] || fail "demo installs what the tests' list lacks: $extra"

# The one command instead, when installing is not wanted or not possible.
# label | uid | TORV_DEPS_INSTALL | argument | packages it must name
cases=(
    'demo, not root|1000||demo|demo'
    'demo, TORV_DEPS_INSTALL=no|0|no|demo|demo'
    'tests, not root|1000|||all'
    'tests, TORV_DEPS_INSTALL=no|0|no||all'
)
for entry in "${cases[@]}"; do
    IFS='|' read -r label uid install argument expected <<<"$entry"
    deps "" "$uid" "$install" ${argument:+"$argument"}
    [ "$status" = 1 ] || fail "$label: status $status, not 1"
    [ -s "$APT_LOG" ] && fail "$label: apt-get ran: $(cat "$APT_LOG")"
    grep -q "sudo apt-get install -y" "$work/out" || fail "$label: no command printed: $(cat "$work/out")"
    check_lines "$label"
    wanted=$([ "$expected" = demo ] && echo "$demo" || echo "$all")
    [ "$(printed_packages | sort)" = "$wanted" ] ||
        fail "$label: the command names $(printed_packages | sort | paste -sd' '), not $(paste -sd' ' <<<"$wanted")"
done

# Nothing missing: nothing printed, nothing installed.
deps "$(echo $all)" 0 ""
[ "$status" = 0 ] && [ ! -s "$work/out" ] && [ ! -s "$APT_LOG" ] ||
    fail "all installed: status $status, output '$(cat "$work/out")', apt-get '$(cat "$APT_LOG")'"
# Only one missing: only that one.
deps "$(grep -vx lintian <<<"$all" | paste -sd' ')" 0 ""
[ "$(installed_packages)" = lintian ] || fail "one missing: apt-get was asked for $(installed_packages | paste -sd' ')"

# The Makefile: make demo asks for the demo's packages and builds the programs' target
# only; make test asks for everything.
plan() { make -n -C "$top" --no-print-directory BUILD="$work/build" "$1" 2>&1; }
plan demo >"$work/demo.plan"
grep -qx "tools/deps.sh demo" "$work/demo.plan" || fail "make demo does not run tools/deps.sh demo: $(cat "$work/demo.plan")"
grep -q "^cmake --build .* --target programs$" "$work/demo.plan" ||
    fail "make demo does not build the programs' target alone: $(cat "$work/demo.plan")"
grep -q "DTORV_TESTS=OFF" "$work/demo.plan" || fail "make demo configures the tests too"
plan test >"$work/test.plan"
grep -qx "tools/deps.sh" "$work/test.plan" || fail "make test does not run tools/deps.sh: $(cat "$work/test.plan")"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "deps.sh: demo $(echo $demo), tests $(wc -w <<<"$all") packages; make demo and make test call it so"
