#!/usr/bin/env bash
# Runs the whole test suite of a sanitizer build (make sanitize): every test,
# the end-to-end ones in tmux included, with AddressSanitizer and
# UndefinedBehaviorSanitizer stopping at the first report. Reports are
# written to files, so that one from a program inside tmux or behind a pipe
# is not lost; any report fails the run even when the test itself passed.
set -u
cd "$(dirname "$0")/.."
build=${1:-build-sanitize}
jobs=${2:-$(nproc 2>/dev/null || echo 2)}
reports="$(cd "$build" && pwd)/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"

# libfaketime's preload comes before the ASan runtime: the order check is
# off. The allocator does not read the clock to pace its returns of memory:
# while libfaketime starts up, that read enters it again and the program
# hangs (seen with programs in some folders, depending on their first
# allocations).
report="log_path=$reports/report:log_exe_name=1"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:verify_asan_link_order=0:allocator_release_to_os_interval_ms=-1:$report"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:$report"
export LSAN_OPTIONS="suppressions=$(pwd)/tools/lsan.supp:print_suppressions=0:$report"

# Tests that limit the programs' virtual memory leave the limit out.
export TORV_SANITIZED=1

status=0
(cd "$build" && ctest --output-on-failure -j "$jobs") || status=1

found=$(find "$reports" -type f | sort)
if [ -n "$found" ]; then
    echo "Sanitizer reports:"
    for f in $found; do
        echo "== $f"
        cat "$f"
    done
    status=1
fi
[ $status -eq 0 ] && echo "Sanitizer run: no reports."
exit $status
