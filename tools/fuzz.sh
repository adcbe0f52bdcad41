#!/usr/bin/env bash
# Runs each fuzz target of a fuzzing build for a while (make fuzz):
#   tools/fuzz.sh BUILD SECONDS [TARGET...]
# The inputs each target finds worth keeping stay in BUILD/fuzz-corpus, so a
# later run goes on from there; the seeds in fuzz/corpus come first. The
# first target that finds a failure stops the run: its input is kept in
# BUILD/fuzz-findings and the command that replays it is printed.
set -u
cd "$(dirname "$0")/.."
source=$(pwd)
build=$(cd "${1:?usage: fuzz.sh BUILD SECONDS [TARGET...]}" && pwd)
seconds=${2:?usage: fuzz.sh BUILD SECONDS [TARGET...]}
shift 2
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(number linereader configuration schedule keys builder viewer importer fetched
                                     rigaddress)

export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
mkdir -p "$build/fuzz-corpus" "$build/fuzz-findings" "$build/fuzz-logs"

for target in "${targets[@]}"; do
    program="$build/fuzz/fuzz_$target"
    [ -x "$program" ] || { echo "no fuzz target $program"; exit 2; }
    corpus="$build/fuzz-corpus/$target"
    findings="$build/fuzz-findings/$target"
    log="$build/fuzz-logs/$target.log"
    mkdir -p "$corpus" "$findings"
    options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1
             -artifact_prefix="$findings/")
    [ -f "fuzz/$target.dict" ] && options+=(-dict="$source/fuzz/$target.dict")
    # Inputs no longer than their faults need: a schedule is loaded some
    # hundred times per input, and key sequences are short.
    case $target in
    schedule) options+=(-max_len=2048) ;;
    keys) options+=(-max_len=512) ;;
    esac
    "$program" "${options[@]}" "$corpus" "$source/fuzz/corpus/$target" >"$log" 2>&1
    status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    edges=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
    if [ $status -ne 0 ]; then
        finding=$(ls -t "$findings"/* 2>/dev/null | head -1)
        echo "fuzz_$target: FAILED after ${runs:-?} runs (exit status $status)"
        grep -E 'check failed|runtime error|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|SUMMARY' "$log" | head -5
        echo "  log:    $log"
        if [ -n "$finding" ]; then
            echo "  input:  $finding"
            echo "  replay: $program $finding"
        fi
        exit 1
    fi
    printf 'fuzz_%-14s %10s runs in %s s, %5s edges covered\n' "$target" "${runs:-?}" "$seconds" "${edges:-?}"
done
