#!/usr/bin/env bash
# Printing through the system spooler: a CUPS scheduler of the test's own
# (a private configuration folder, a free port on 127.0.0.1) with queues
# whose device is a file. The viewer, with TORV_PRINTER unset, prints with
# Tab through lp; the destination comes from PRINTER, or from LPDEST before
# it, as lp finds it. The test waits for each job to finish and checks the
# bytes that reached the device, then stops its scheduler.
#   viewer_cups.sh PATH_TO_TORV18
set -u
viewer=${1:?usage: viewer_cups.sh PATH_TO_TORV18}
name=viewer-cups
. "$(dirname "$0")/excursion_lib.sh"

# The copying filter of a queue that takes text as it is.
copy_filter=/usr/lib/cups/filter/gziptoany
have_cups() {
    command -v cupsd >/dev/null 2>&1 && command -v lpadmin >/dev/null 2>&1 &&
        command -v lp >/dev/null 2>&1 && command -v lpstat >/dev/null 2>&1 && [ -x "$copy_filter" ]
}
# The test installs nothing: tools/deps.sh (make test) installs CUPS.
if ! have_cups; then
    echo "SKIP: CUPS is not installed (cups-daemon, cups-client, cups-core-drivers; tools/deps.sh)"
    exit 77
fi
PATH=$PATH:/usr/sbin:/sbin

# The scheduler's folder: the filters run as the lp user, so it must be
# readable by others.
cups=$work/cups
mkdir -p "$cups"/{spool,tmp,cache,state,log}
chmod 755 "$work" "$cups"

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
port=$((20000 + $$ % 20000))
while port_in_use "$port"; do port=$((port + 1)); done
export CUPS_SERVER=127.0.0.1:$port

cat >"$cups/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
LogLevel warn
DirtyCleanInterval 0
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF
cat >"$cups/cups-files.conf" <<CONF
FileDevice Yes
ServerRoot $cups
RequestRoot $cups/spool
TempDir $cups/tmp
CacheDir $cups/cache
StateDir $cups/state
AccessLog $cups/log/access_log
ErrorLog $cups/log/error_log
PageLog $cups/log/page_log
Printcap $cups/printcap
CONF
# A text printer: text goes to the device through the copying filter.
cat >"$cups/text.ppd" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TORVTEXT.PPD"
*Manufacturer: "Test"
*Product: "(Text file)"
*ModelName: "Text file"
*ShortNickName: "Text file"
*NickName: "Text file"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsVersion: 2.4
*cupsFilter2: "text/plain application/vnd.cups-raw 0 gziptoany"
*OpenUI *PageSize: PickOne
*DefaultPageSize: A4
*PageSize A4: ""
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*DefaultPageRegion: A4
*PageRegion A4: ""
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4: "595 842"
PPD

cupsd -f -c "$cups/cupsd.conf" -s "$cups/cups-files.conf" &
cupsd_pid=$!
stop_cupsd() {
    kill "$cupsd_pid" 2>/dev/null
    wait "$cupsd_pid" 2>/dev/null
}
trap 'stop_cupsd; cleanup' EXIT
for _ in $(seq 100); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    kill -0 "$cupsd_pid" 2>/dev/null || break
    sleep 0.1
done
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    cat "$cups/log/error_log" 2>/dev/null
    if [ "$(id -u)" -ne 0 ]; then echo "SKIP: a private CUPS scheduler needs root here"; exit 77; fi
    echo "FAIL: the private CUPS scheduler did not start"
    exit 1
fi
for queue in torv-desk torv-hall; do
    : >"$cups/$queue.out"
    chmod 666 "$cups/$queue.out"
    lpadmin -p "$queue" -E -v "file://$cups/$queue.out" -P "$cups/text.ppd" 2>/dev/null ||
        { echo "FAIL: lpadmin could not make $queue"; exit 1; }
done

write_config
write_example_schedule

# Waits until the queue $1 has no job left and its device holds the printout.
wait_for_job() {
    for _ in $(seq 200); do
        [ -s "$cups/$1.out" ] && [ -z "$(lpstat -o "$1" 2>/dev/null)" ] && return 0
        sleep 0.1
    done
    echo "--- log:"; cat "$cups/log/error_log"
    fail "the job on $1 did not finish"
}

# Checks the bytes on the device of queue $1: the printout in UTF-8, CR LF.
check_device() {
    local device=$cups/$1.out
    local rule
    rule=$(printf '═%.0s' $(seq 79))
    line() {
        local text
        text=$(sed -n "${1}p" "$device")
        [ "${text: -1}" = $'\r' ] || fail "line $1 on $device does not end in CR LF"
        printf '%s' "${text%$'\r'}"
    }
    [ "$(wc -l <"$device")" = 7 ] || fail "$device does not hold six header lines and one result"
    [ "$(line 1)" = "$(printf '%25s%s%24s' '' 'TORV ver. 1.8 -- Shortwave Log' '')" ] || fail "line 1"
    [ "$(line 2)" = "$rule" ] || fail "line 2 is not the rule in UTF-8"
    [ "$(line 3)" = "$(printf '%19s%s%19s' '' ' Schedule for English Language Broadcasts' '')" ] ||
        fail "line 3"
    [ "$(line 4)" = "" ] || fail "line 4"
    [[ $(line 5) =~ ^\ \ 13:3[0-9]:[0-9][0-9]\ UTC\ {19}F1\ -\ ASIA\.LOG\ {17}1330\ hours\ UTC\ \ $ ]] ||
        fail "line 5 is not the status line"
    [ "$(line 6)" = "$rule" ] || fail "line 6"
    [ "$(line 7)" = "$(printf '%-75s' 'Radio Example         - 9535  11720')" ] || fail "line 7"
}

# PRINTER names the queue.
start_viewer -u TORV_PRINTER -u LPDEST "CUPS_SERVER=$CUPS_SERVER" PRINTER=torv-desk
keys Tab
wait_for_job torv-desk
wait_for_row 24 "hours UTC"
check_device torv-desk
[ ! -s "$cups/torv-hall.out" ] || fail "the job went to the other queue"
# The job's title says what it is; the scheduler keeps it in the job's control file.
grep -aqF "TORV18: English, ASIA.LOG, 1330 UTC" "$cups"/spool/c* 2>/dev/null ||
    fail "the job is not titled \"TORV18: English, ASIA.LOG, 1330 UTC\""
end_viewer

# LPDEST comes before PRINTER, as lp has it.
start_viewer -u TORV_PRINTER "CUPS_SERVER=$CUPS_SERVER" PRINTER=torv-desk LPDEST=torv-hall
keys Tab
wait_for_job torv-hall
check_device torv-hall
end_viewer

# A destination that the spooler does not know is a printer failure.
start_viewer -u TORV_PRINTER -u LPDEST "CUPS_SERVER=$CUPS_SERVER" PRINTER=no-such-queue
keys Tab
wait_for_row 24 " Printer Not Ready......"
keys x
wait_for_row 24 "hours UTC"
end_viewer
echo "ok"
