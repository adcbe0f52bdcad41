#!/usr/bin/env bash
# torv-import fetching its list over HTTP from a server of the test's own on a free
# port of 127.0.0.1 (list_server.py): the first fetch into the cache, a second run
# that the server answers 304, the previous season's list when the current one is not
# published, answers that are no list refused with nothing written, a server that
# stalls, one over the size limit, a server that fails or is gone with and without a cached copy, and a
# redirect to another scheme refused. Nothing leaves the machine.
#   importer_fetch.sh TORV_IMPORT LIST.csv
set -u
importer=${1:?usage: importer_fetch.sh TORV_IMPORT LIST.csv}
list=${2:?}
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
command -v python3 >/dev/null 2>&1 || { echo "python3 is not installed"; exit 77; }

export LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC
work=$(mktemp -d)
server_pid=
stop_server() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    server_pid=
}
trap 'stop_server; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
cd "$work" || exit 1
mkdir -p www/dx www/short www/half www/html
export HOME="$work/home" XDG_CACHE_HOME="$work/cache"
cache="$XDG_CACHE_HOME/torv"

python3 "$here/list_server.py" www port requests.log &
server_pid=$!
for _ in $(seq 200); do [ -s port ] && break; sleep 0.05; done
[ -s port ] || { echo "FAIL: the test server did not start"; exit 1; }
base="http://127.0.0.1:$(cat port)"
export TORV_EIBI_URL="$base/dx/"
# 2026-11-01 lies in season B of 2026 (from 2026-10-25), whose list is sked-b26.csv.
day=2026-11-01

# run NAME ARGS...: torv-import with its output in NAME.out and NAME.err, its status
# in status.
run() {
    local name=$1
    shift
    "$importer" "$@" >"$name.out" 2>"$name.err"
    status=$?
}
. "$here/summary_lib.sh"
# says FILE PATTERN: whether the unfolded FILE has a line matching PATTERN.
says() { unfolded "$1" | grep -q -- "$2"; }
# The files of a folder with their sums, to tell whether it changed.
contents() { (cd "$1" 2>/dev/null && find . -type f -exec cksum {} + | sort); }
last_status_of() { grep "^$1 " requests.log | tail -1 | cut -d' ' -f2; }

# The first import: fetched into the cache, then imported from it; no progress bar
# when standard error is not a terminal.
cp "$list" www/dx/sked-b26.csv
run first --date "$day" current first
[ "$status" -eq 0 ] || fail "the first fetch: $status $(cat first.out first.err)"
says first.out "fetched $base/dx/sked-b26.csv (.* kB) into $cache/sked-b26.csv" ||
    fail "the first fetch does not say what it fetched: $(cat first.out)"
says first.out "broadcasts read from sked-b26.csv" || fail "the summary names another list: $(cat first.out)"
cmp -s "$list" "$cache/sked-b26.csv" || fail "the cached copy is not the list served"
grep -q "^etag \"" "$cache/sked-b26.csv.info" || fail "no ETag kept: $(cat "$cache/sked-b26.csv.info")"
[ -s first/CONFIG.TRV ] || fail "the first fetch wrote no CONFIG.TRV"
grep -q $'\r' first.err && fail "a progress bar on a standard error that is no terminal"

# A second run: asked with the ETag, answered 304 with no body, the cache used.
before=$(stat -c %i "$cache/sked-b26.csv")
run second --date "$day" current second
[ "$status" -eq 0 ] || fail "the second run: $status $(cat second.out second.err)"
[ "$(last_status_of /dx/sked-b26.csv)" = 304 ] || fail "the second run was not answered 304: $(cat requests.log)"
grep "^/dx/sked-b26.csv 304 " requests.log | grep -q " 0$" || fail "a body came with the 304"
says second.out "sked-b26.csv unchanged on the server; the copy in the cache, fetched 20..-..-.. ..:.. UTC, used" ||
    fail "the second run does not say the cache was used: $(cat second.out)"
[ "$(stat -c %i "$cache/sked-b26.csv")" = "$before" ] || fail "the 304 rewrote the cached copy"
cmp -s first/CONFIG.TRV second/CONFIG.TRV || fail "the cached copy imports otherwise"

# Only If-Modified-Since when the server gave no ETag: the side file without one.
sed -i 's/^etag .*/etag /' "$cache/sked-b26.csv.info"
run modified --date "$day" current modified
[ "$status" -eq 0 ] && [ "$(last_status_of /dx/sked-b26.csv)" = 304 ] ||
    fail "If-Modified-Since alone was not answered 304: $status $(tail -1 requests.log)"

# A 404 for the current season: the previous season's list, which the summary names.
# 2027-04-10 lies in season A of 2027, which the server does not have.
run previous --date 2027-04-10 current previous
[ "$status" -eq 0 ] || fail "the previous season: $status $(cat previous.out previous.err)"
[ "$(last_status_of /dx/sked-a27.csv)" = 404 ] || fail "sked-a27.csv was not asked for"
says previous.out "sked-a27.csv is not published yet .* the previous season's sked-b26.csv is used" ||
    fail "the summary does not say the previous season's list was used: $(cat previous.out)"
says previous.out "broadcasts read from sked-b26.csv" || fail "the previous season's list was not read"

# Answers that are no list, each refused with the reason, nothing written: an HTML
# page, a short list, and a list of fewer than half the rows of the copy it replaces.
cp "$list" www/half/sked-b26.csv
XDG_CACHE_HOME="$work/cache-half" run half-first --date "$day" "$base/half/sked-b26.csv" half-first
[ "$status" -eq 0 ] || fail "the full list for the half case: $(cat half-first.err)"
printf '<!DOCTYPE html>\n<html><head><title>Moved</title></head><body>Gone</body></html>\n' \
    >www/html/sked-b26.csv
head -n 500 "$list" >www/short/sked-b26.csv
rows=$(($(grep -c . "$list") - 1))
head -n $((rows / 2)) "$list" >www/half/sked-b26.csv
while read -r name cache_home address reason; do
    before=$(contents "$cache_home")
    XDG_CACHE_HOME="$cache_home" run "$name" --date "$day" "$address" "$name"
    [ "$status" -eq 1 ] || fail "$name: status $status"
    says "$name.err" "torv-import: $address refused: $reason; nothing was written" ||
        fail "$name: $(cat "$name.err")"
    [ -e "$name" ] && fail "$name: a folder was written"
    [ "$(contents "$cache_home")" = "$before" ] || fail "$name: the cache changed"
done <<END
html $work/cache-html $base/html/sked-b26.csv the answer is a web page, not an EiBi list
short $work/cache-short $base/short/sked-b26.csv the answer holds only 499 rows, too few for an EiBi list (1000 at least)
half $work/cache-half $base/half/sked-b26.csv the answer holds $((rows / 2 - 1)) rows, fewer than half the $rows of the copy it would replace
END

# A redirect to another scheme is refused; one to http is followed.
run ftp --date "$day" "$base/redirect-ftp/dx/sked-b26.csv" ftp
[ "$status" -eq 1 ] && says ftp.err "redirected to ftp://127.0.0.1/dx/sked-b26.csv, which is not an http or https address; nothing was written" ||
    fail "a redirect to ftp: $status $(cat ftp.err)"
[ -e ftp ] && fail "a refused redirect wrote files"
XDG_CACHE_HOME="$work/cache-redirect" run redirect --date "$day" "$base/redirect/dx/sked-b26.csv" redirect
[ "$status" -eq 0 ] && cmp -s "$list" "$work/cache-redirect/torv/sked-b26.csv" ||
    fail "a redirect to http was not followed: $status $(cat redirect.err)"

# A user name and password in the address go to the server only: neither the
# output nor the cache's side file holds them.
secret_base="http://listener:hunter2@127.0.0.1:$(cat port)"
XDG_CACHE_HOME="$work/cache-login" run login --date "$day" "$secret_base/dx/sked-b26.csv" login
[ "$status" -eq 0 ] || fail "an address with a login: $status $(cat login.err)"
says login.out "fetched $base/dx/sked-b26.csv" || fail "an address with a login is not named without it: $(cat login.out)"
grep -q hunter2 login.out login.err "$work/cache-login/torv/sked-b26.csv.info" &&
    fail "the password of an address is shown or kept"

# An answer over 64 MiB is refused when its length is announced.
XDG_CACHE_HOME="$work/cache-huge" run huge --date "$day" "$base/huge/sked-b26.csv" huge
[ "$status" -eq 1 ] && says huge.err "cannot fetch $base/huge/sked-b26.csv: the answer is larger than 64 MiB; nothing was written" ||
    fail "an answer over 64 MiB: $status $(cat huge.err)"
[ -e "$work/cache-huge" ] && fail "an answer over 64 MiB was cached"

# And so is one that announces no length, once 64 MiB have come.
XDG_CACHE_HOME="$work/cache-endless" run endless --date "$day" "$base/endless/sked-b26.csv" endless
[ "$status" -eq 1 ] && says endless.err "cannot fetch $base/endless/sked-b26.csv: the answer is larger than 64 MiB; nothing was written" ||
    fail "an endless answer: $status $(cat endless.err)"
[ -e "$work/cache-endless" ] && fail "an endless answer was cached"

# An address that names no plain file is refused before anything is asked.
run folder --date "$day" "$base/dx/" folder
[ "$status" -eq 1 ] && says folder.err "names no list file" || fail "an address of a folder: $(cat folder.err)"
run dots --date "$day" "$base/dx/..%2F..%2Fx.csv" dots
[ "$status" -eq 1 ] && says dots.err "names no list file" || fail "an encoded folder part: $(cat dots.err)"

# A server that stalls: the overall limit of --timeout ends the wait, without a cache.
XDG_CACHE_HOME="$work/cache-stall" run stall --timeout 3 --date "$day" "$base/stall/sked-b26.csv" stall
[ "$status" -eq 1 ] || fail "a stalled server: status $status"
says stall.err "cannot fetch $base/stall/sked-b26.csv: no complete answer within 3 s; no copy in the cache" ||
    fail "a stalled server: $(cat stall.err)"
[ -e "$work/cache-stall/torv/sked-b26.csv" ] && fail "a stalled download was cached"

# A failing server: the cached copy, and the summary says from when.
run failing --date "$day" "$base/fail/sked-b26.csv" failing
[ "$status" -eq 0 ] || fail "a failing server with a cached copy: $status $(cat failing.err)"
says failing.out "cannot fetch $base/fail/sked-b26.csv: the server answered 500; the copy of sked-b26.csv in the cache, fetched 20..-..-.. ..:.. UTC, used" ||
    fail "a failing server: $(cat failing.out)"

# The server gone: the cached copy of the season; without one, the address and the
# reason, status 1.
stop_server
run gone --date "$day" current gone
[ "$status" -eq 0 ] || fail "the server gone, with a cache: $status $(cat gone.err)"
says gone.out "cannot fetch $base/dx/sked-b26.csv: .*; the copy of sked-b26.csv in the cache, fetched 20..-..-.. ..:.. UTC, used" ||
    fail "the server gone, with a cache: $(cat gone.out)"
says gone.out "broadcasts read from sked-b26.csv" || fail "the cached copy was not imported"
XDG_CACHE_HOME="$work/cache-none" run none --date "$day" current none
[ "$status" -eq 1 ] || fail "the server gone, no cache: status $status"
says none.err "torv-import: cannot fetch $base/dx/sked-b26.csv: .*; no copy in the cache ($work/cache-none/torv/sked-b26.csv)" ||
    fail "the server gone, no cache: $(cat none.err)"
[ -e none ] && fail "the server gone, no cache: files written"

[ "$failures" -eq 0 ] || exit 1
echo "all fetch cases passed"
