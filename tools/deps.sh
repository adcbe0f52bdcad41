#!/usr/bin/env bash
# Makes sure the Debian packages that building and testing need are present.
# As root it installs what is missing; otherwise, or with TORV_DEPS_INSTALL=no, it
# prints the one command and fails.
#   tools/deps.sh [demo]
# With "demo", only what the three programs need to be built and run (make demo);
# without, also everything the tests, the benchmarks, make sanitize and make fuzz need.
set -eu

# The three programs: the compiler, the build tools and the libraries they link
# (ncurses; libcurl, with which torv-import downloads lists; Hamlib, through which the
# viewer drives the radio). A library that a program comes to use goes here, so that
# make demo installs it too.
program_packages=(g++ cmake make libncurses-dev libcurl4-openssl-dev libhamlib-dev)

# The tests and the tools around them: GoogleTest and Google Benchmark; tmux and
# faketime run the programs in a terminal at a set time; clang, its sanitizer and
# fuzzer runtimes and llvm (the symbolizer of their reports) serve make sanitize and
# make fuzz; man-db checks the manual pages, dpkg-dev lets the package name its
# libraries and lintian checks the package; git clones the project for the test of a
# first run; the CUPS scheduler, its client and its copying filter serve the test of
# printing through lp; hyperfine times the builder beside sort (make bench); strace
# shows the order of the list's writes, sync and rename; locales lets a test make a
# locale with a decimal comma; tzdata holds the time zones that the tests of the local
# clock run in; python3 serves the lists of the download tests over HTTP on a port of
# the machine's own; libhamlib-utils holds rigctld and rigctl, the radio of the radio's
# tests.
test_packages=(libgtest-dev libbenchmark-dev tmux faketime
               clang libclang-rt-14-dev llvm man-db dpkg-dev lintian git
               cups-daemon cups-client cups-core-drivers hyperfine strace locales tzdata
               python3 libhamlib-utils)

# The demo leaves out what its packages only recommend (fonts and image libraries among
# them), which building and running the programs never use.
apt_options=()
case ${1:-} in
    demo) packages=("${program_packages[@]}") apt_options=(--no-install-recommends) ;;
    "") packages=("${program_packages[@]}" "${test_packages[@]}") ;;
    *) echo "usage: tools/deps.sh [demo]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi

# The names, a few to a line, so that no line is wider than the terminal.
listed() {
    local prefix=$1 line=$1 p
    shift
    for p in "$@"; do
        if [ ${#line} -gt ${#prefix} ] && [ $((${#line} + ${#p} + 3)) -gt 78 ]; then
            echo "$line \\"
            line="    "
        fi
        line+=" $p"
    done
    echo "$line"
}
if [ "$(id -u)" -eq 0 ] && [ "${TORV_DEPS_INSTALL:-}" != no ]; then
    listed "Installing:" "${missing[@]}" | sed 's/ \\$//'
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${apt_options[@]}" "${missing[@]}" >/dev/null
else
    echo "Missing packages. Install them with:"
    listed "  sudo apt-get install -y" "${missing[@]}"
    exit 1
fi
