#!/usr/bin/env bash
# The real builder in ordinary Linux situations, each row in a scratch folder
# of its own: paths in small letters, closed standard descriptors, a huge
# line under a memory limit, files that are links, FIFOs or devices, signals
# while the list is written, a screen that goes away, names in UTF-8. Each
# row checks the exit status, what is left in the folder and the bytes of
# the frequency list.
#   builder_situations.sh KORVELIN FAILING_SYNC_LIBRARY FAILING_READ_LIBRARY
set -u
usage="usage: builder_situations.sh KORVELIN FAILING_SYNC_LIBRARY FAILING_READ_LIBRARY"
K=$(realpath "${1:?$usage}")
failingSync=$(realpath "${2:?$usage}")
failingRead=$(realpath "${3:?$usage}")
export K failingSync failingRead LC_ALL=C.UTF-8
failures=0

# A small schedule and its list; the old list a run must replace or keep.
radio='Radio Example\r\n9535  \r\n11720 \r\n~\r\n=End=\r\n'
radioList='9535  - Radio Example\r\n11720 - Radio Example\r\n\r\n\r\n'
oldList='9535  - Old Station\r\n\r\n\r\n'
export radio

# The memory limit of the rows that read huge input. A build with
# AddressSanitizer reserves terabytes of address space for its shadow
# memory and cannot start under any such limit: there the rows run without it.
memoryLimit="ulimit -v 150000"
[ -n "${TORV_SANITIZED:-}" ] && memoryLimit=true
export memoryLimit

# 3000 blocks of one frequency each (1001 to 4000) under 21-character names:
# a screen stream far larger than a pipe holds, and its list.
bigLog() {
    awk 'BEGIN { for (k = 1; k <= 3000; k++) printf "S%020d\r\n%d\r\n~\r\n", k, 1000 + k;
                 printf "=End=\r\n" }' >"$1"
}
bigList=$(awk 'BEGIN { for (k = 1; k <= 3000; k++) printf "%d  - S%020d\\r\\n", 1000 + k, k;
                       printf "\\r\\n\\r\\n" }')
export -f bigLog

# Runs the builder in the background with its screen into a FIFO whose
# reader stops reading at a row that holds the heading, so that the run
# blocks soon after, in that phase; then sends the signal and waits.
signalWhileShowing() { # signal heading
    # While the log files are read the entries of the big file soon fill
    # the pipe; while the list is written the builder stops in the middle
    # of writing and showing it, before it takes the old one's place.
    mkfifo screen.fifo
    { while IFS= read -r row; do case $row in *"$2"*) break ;; esac; done
      : >saw-heading; exec sleep 30; } <screen.fifo &
    local reader=$!
    set -m # the builder gets the signals a job of an interactive shell gets
    "$K" big.log >screen.fifo &
    local run=$!
    set +m
    for ((i = 0; i < 200; i++)); do
        [ -e saw-heading ] && break
        sleep 0.05
    done
    sleep 0.3 # the rest of the screen fills the pipe
    case $2 in
    READING*) [ -e 'TEMP.$$$' ] || echo "no temporary file was seen" >&2 ;;
    *) compgen -G 'KORVELIN.DAT.??????' >/dev/null || echo "no half-made list was seen" >&2 ;;
    esac
    kill -"$1" "$run"
    wait "$run"
    local status=$?
    kill "$reader" 2>/dev/null
    wait "$reader" 2>/dev/null
    rm -f screen.fifo saw-heading
    return $status
}
export -f signalWhileShowing

# row NAME SETUP RUN STATUS FILES LIST-FILE LIST-BYTES [CHECK]
#   SETUP and RUN are shell commands run in the scratch folder, RUN with the
#   builder as $K; FILES is the folder's listing afterwards (ls -A, one
#   line); LIST-BYTES is a printf format; CHECK is a command that must
#   succeed afterwards.
row() {
    local name=$1 setup=$2 run=$3 status=$4 files=$5 listFile=$6 listBytes=$7 check=${8:-true}
    local dir
    dir=$(mktemp -d /tmp/korvelin-situation-XXXXXX)
    (
        cd "$dir" || exit 1
        printf "$oldList" >KORVELIN.DAT
        bash -c "$setup" || { echo "setup failed"; exit 1; }
        bash -c "$run" 2>stderr.txt
        got=$?
        ok=1
        [ "$got" = "$status" ] || { echo "  exit status $got, expected $status"; ok=0; }
        [ -s stderr.txt ] && { echo "  standard error: $(head -c 300 stderr.txt)"; ok=0; }
        rm -f stderr.txt
        listed=$(ls -A | tr '\n' ' ' | sed 's/ $//')
        [ "$listed" = "$files" ] || { echo "  folder holds '$listed', expected '$files'"; ok=0; }
        printf "$listBytes" >expected.bytes
        cmp -s "$listFile" expected.bytes || { echo "  $listFile differs:"; head -c 200 "$listFile" | od -c | head -5; ok=0; }
        rm -f expected.bytes
        bash -c "$check" || { echo "  check failed: $check"; ok=0; }
        [ $ok = 1 ]
    )
    if [ $? = 0 ]; then
        echo "ok:   $name"
    else
        echo "FAIL: $name"
        failures=$((failures + 1))
    fi
    rm -rf "$dir"
}

row "a folder in small letters" \
    'mkdir sub && printf "$radio" >sub/a.log' \
    '"$K" sub/a.log >screen' \
    0 "KORVELIN.DAT screen sub" KORVELIN.DAT "$radioList"

row "an absolute path" \
    'mkdir sub && printf "$radio" >sub/a.log' \
    '"$K" "$PWD/sub/a.log" >screen' \
    0 "KORVELIN.DAT screen sub" KORVELIN.DAT "$radioList"

row "standard output closed" \
    'bigLog BIG.LOG' \
    '"$K" big.log >&-' \
    0 "BIG.LOG KORVELIN.DAT" KORVELIN.DAT "$bigList"

row "all three standard descriptors closed" \
    'bigLog BIG.LOG' \
    '"$K" big.log <&- >&- 2>&-' \
    0 "BIG.LOG KORVELIN.DAT" KORVELIN.DAT "$bigList"

row "a line of a gigabyte under a memory limit of 150 MB" \
    'truncate -s 1G Z.LOG && printf "$radio" >A.LOG' \
    '$memoryLimit && "$K" z.log a.log >screen' \
    0 "A.LOG KORVELIN.DAT Z.LOG screen" KORVELIN.DAT "$radioList"

row "a link to /dev/zero is no log file" \
    'ln -s /dev/zero Z.LOG' \
    '$memoryLimit && timeout 10 "$K" z.log >screen' \
    1 "KORVELIN.DAT Z.LOG screen" KORVELIN.DAT "$oldList" \
    'grep -qF " Input File - Z.LOG - Not Found" screen'

row "a FIFO is no log file, and is not waited on" \
    'mkfifo F.LOG && printf "$radio" >A.LOG' \
    'timeout 10 "$K" a.log f.log >screen' \
    1 "A.LOG F.LOG KORVELIN.DAT screen" KORVELIN.DAT "$oldList" \
    'grep -qF " Input File - F.LOG - Not Found" screen'

row "a temporary file that is a link is replaced, not written through" \
    'printf "$radio" >A.LOG && printf "precious\n" >victim && ln -s victim "TEMP.\$\$\$"' \
    '"$K" a.log >screen' \
    0 "A.LOG KORVELIN.DAT screen victim" KORVELIN.DAT "$radioList" \
    '[ "$(cat victim)" = precious ]'

row "a list that is a link: its target is replaced, the link stays" \
    'printf "$radio" >A.LOG && mkdir lists && mv KORVELIN.DAT lists/real.dat &&
     ln -s lists/real.dat KORVELIN.DAT' \
    '"$K" a.log >screen' \
    0 "A.LOG KORVELIN.DAT lists screen" lists/real.dat "$radioList" \
    '[ -L KORVELIN.DAT ] && [ "$(ls -A lists)" = real.dat ]'

# The new list is synced to the disk after its last write and before it is
# renamed over the old one by a plain rename, so that a power loss just
# after the run finds one list or the other, whole. (A sanitizer build's
# leak check cannot run under the tracer: it is left out there.)
syncedBeforeRename() { # strace -f output
    awk '
        # Each line starts with its thread; a call that another interrupts
        # ends on a later line of the same thread ("<... fsync resumed>").
        { pid = $1; sub(/^[0-9]+ +/, "") }
        /^<\.\.\. [a-z0-9]+ resumed>/ { $0 = call[pid] $0; sub(/ *<unfinished \.\.\.><\.\.\. [a-z0-9]+ resumed> */, "") }
        /<unfinished \.\.\.>$/ { call[pid] = $0; next }
        /^openat\(.*"KORVELIN\.DAT\.[^"]*"/ { fd = $NF; synced = 0; wrote = 0 }
        fd != "" && $0 ~ "^write\\(" fd "," { wrote = 1; synced = 0 }
        fd != "" && $0 ~ "^fsync\\(" fd "\\) += 0" && wrote { synced = 1 }
        /RENAME_EXCHANGE/ { exchanged = 1 }
        /^rename\("KORVELIN\.DAT\.[^"]*", "KORVELIN\.DAT"\) += 0/ { renamed = synced }
        END { exit !(renamed && !exchanged) }' "$1"
}
export -f syncedBeforeRename

row "the new list is on the disk before it takes the old one's name" \
    'printf "$radio" >A.LOG' \
    'ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
     strace -f -o trace -e trace=openat,write,fsync,fdatasync,rename,renameat,renameat2 "$K" a.log >screen' \
    0 "A.LOG KORVELIN.DAT screen trace" KORVELIN.DAT "$radioList" \
    'syncedBeforeRename trace'

# A disk that fails to sync: the list is never put in place, the run says
# so and fails; also when only the first sync fails. (A sanitizer build's
# runtime must come first among the libraries loaded: it is told to allow
# this one.)
failingSyncs() { # count ("" for every sync)
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
        FAILED_SYNCS=$1 LD_PRELOAD="$failingSync" "$K" a.log >screen
}
export -f failingSyncs
for failed in "" 1; do
    row "a disk that fails ${failed:-every} sync keeps the old list, and the run says so" \
        'printf "$radio" >A.LOG' \
        "failingSyncs '$failed'" \
        1 "A.LOG KORVELIN.DAT screen" KORVELIN.DAT "$oldList" \
        'grep -qF "ERROR # 57 IN LINE # 430" screen'
done

# A disk that fails part-way through a file: the run ends with the error of
# the device, not with a shorter list, and the old list stays. A line too
# long for the reader is no such error (the gigabyte line above).
failingReads() { # file bytes-read-before-the-failure
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
        FAILED_READ_NAME=$1 FAILED_READ_AFTER=$2 LD_PRELOAD="$failingRead" "$K" a.log big.log >screen
}
export -f failingReads
while IFS='|' read -r file after step; do
    row "a read error part-way through $file ends the run and keeps the old list" \
        'printf "$radio" >A.LOG && bigLog BIG.LOG' \
        "failingReads '$file' $after" \
        1 "A.LOG BIG.LOG KORVELIN.DAT screen" KORVELIN.DAT "$oldList" \
        "grep -qF 'ERROR # 57 IN LINE # $step ' screen"
done <<'ROWS'
BIG.LOG|40000|210
TEMP.$$$|40000|320
ROWS

# Each line read back is shown as it is read: the error comes after the
# lines read back before it.
row "a read error part-way through the temporary file comes after the lines read before it" \
    'printf "$radio" >A.LOG && bigLog BIG.LOG' \
    "failingReads 'TEMP.\$\$\$' 40000" \
    1 "A.LOG BIG.LOG KORVELIN.DAT screen" KORVELIN.DAT "$oldList" \
    'tr -d "\n" <screen | sed "s/ERROR # 57 IN LINE # 320 .*//" | grep -qF "READING -  TEMP"'

row "SIGTERM while the list is shown leaves the old list and nothing else" \
    'bigLog BIG.LOG' \
    'signalWhileShowing TERM WRITING' \
    143 "BIG.LOG KORVELIN.DAT" KORVELIN.DAT "$oldList"

row "SIGINT while the list is shown leaves the old list and nothing else" \
    'bigLog BIG.LOG' \
    'signalWhileShowing INT WRITING' \
    130 "BIG.LOG KORVELIN.DAT" KORVELIN.DAT "$oldList"

row "SIGTERM while a log file is read leaves the old list and nothing else" \
    'bigLog BIG.LOG' \
    'signalWhileShowing TERM "READING -  BIG.LOG"' \
    143 "BIG.LOG KORVELIN.DAT" KORVELIN.DAT "$oldList"

row "a screen cut short ends the reporting, not the run" \
    'bigLog BIG.LOG' \
    '"$K" big.log | head -c 100 >/dev/null; exit ${PIPESTATUS[0]}' \
    0 "BIG.LOG KORVELIN.DAT" KORVELIN.DAT "$bigList"

row "a general error with no terminal to answer ends without a key" \
    'printf "$radio" >A.LOG && mkdir "TEMP.\$\$\$"' \
    'timeout 10 "$K" a.log >screen </dev/null' \
    1 "A.LOG KORVELIN.DAT TEMP.\$\$\$ screen" KORVELIN.DAT "$oldList" \
    'grep -qF "ERROR # 70 IN LINE # 190" screen'

row "an option it does not know is a name not found, and leaves nothing" \
    '' \
    '"$K" --bogus >screen' \
    1 "KORVELIN.DAT screen" KORVELIN.DAT "$oldList" \
    'grep -qF " Input File - --BOGUS - Not Found" screen'

row "a name in UTF-8 is shown as written" \
    'printf "$radio" >é.log' \
    '"$K" é.log >screen' \
    0 "KORVELIN.DAT screen é.log" KORVELIN.DAT "$radioList" \
    'grep -qF "READING -  é.LOG" screen'

row "a missing name in UTF-8 is shown as written" \
    '' \
    '"$K" ü.log >screen' \
    1 "KORVELIN.DAT screen" KORVELIN.DAT "$oldList" \
    'grep -qF " Input File - ü.LOG - Not Found" screen'

[ $failures = 0 ] || { echo "$failures rows failed"; exit 1; }
echo "PASS"
