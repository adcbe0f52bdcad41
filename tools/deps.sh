#!/usr/bin/env bash
# Makes sure the Debian packages that building and testing need are present.
# As root it installs what is missing; otherwise it prints the one command.
set -eu
# clang, its sanitizer and fuzzer runtimes and llvm (the symbolizer of their
# reports) serve make sanitize and make fuzz; man-db checks the manual pages,
# dpkg-dev lets the package name its libraries, git clones the project for the
# test of a first run; the CUPS scheduler, its client and its copying filter
# serve the test of printing through lp; hyperfine times the builder beside
# sort (make bench); strace shows the order of the list's writes, sync and
# rename; locales lets a test make a locale with a decimal comma; tzdata holds
# the time zones that the tests of the local clock run in.
packages=(g++ cmake make libncurses-dev libgtest-dev libbenchmark-dev tmux faketime
          clang libclang-rt-14-dev llvm man-db dpkg-dev git
          cups-daemon cups-client cups-core-drivers hyperfine strace locales tzdata)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}" >/dev/null
else
    echo "Missing packages. Install them with:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
fi
