#!/usr/bin/env bash
# The whole journey on the real list: torv-import turns data/eibi-b24.csv into schedule
# files and a CONFIG.TRV, KORVELIN builds its frequency list from them, and the viewer, in
# a real terminal at three (half hour, language) pairs, lists exactly the stations (and
# their frequencies) that the list itself says are on the air then in that band. The
# expected stations are read from the CSV here with awk, not by the importer's code.
#   importer_real.sh TORV_IMPORT KORVELIN TORV18 LIST.csv
fake_clock="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/fake_clock.sh"
set -u
importer=${1:?usage: importer_real.sh TORV_IMPORT KORVELIN TORV18 LIST.csv}
builder=${2:?}
viewer=${3:?}
list=${4:?}
for tool in tmux faketime iconv; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 77; }
done

export LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC
socket="torv-import-real-$$"
work=$(mktemp -d)
tmx() { tmux -u -L "$socket" -f /dev/null "$@"; }
. "${fake_clock%/*}/clock_lib.sh"
trap 'tmx kill-server >/dev/null 2>&1; remove_clock_leftovers; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cd "$work" || exit 1

# The command line: help, a file that is no list, an option that does not exist.
"$importer" --help >help.out 2>&1 && grep -q "^Usage: torv-import" help.out ||
    fail "--help does not show the usage with status 0"
echo "no list" >bad.csv
"$importer" bad.csv >bad.out 2>&1
[ $? -eq 1 ] && grep -q "not an EiBi schedule list" bad.out || fail "a file that is no list: $(cat bad.out)"
"$importer" --frobnicate "$list" >bad.out 2>&1
[ $? -eq 1 ] && grep -q "unknown option --frobnicate" bad.out || fail "an unknown option: $(cat bad.out)"
[ "$(ls)" = "$(printf 'bad.csv\nbad.out\nhelp.out')" ] || fail "a refused run wrote files: $(ls)"
rm -f bad.csv bad.out help.out
# The whole list, every weekday and every date, as the stations below are read.
"$importer" --date any "$list" . >IMPORT.OUT 2>&1 || { cat IMPORT.OUT; echo "FAIL: torv-import failed"; exit 1; }
# With standard output closed the same files are written, and nothing else.
# Only the minute in the "Made by" comment may differ: the two runs can lie
# on either side of a minute's end (slow builds such as the sanitizers' make
# that likely).
mkdir closed
"$importer" --date any "$list" closed >&- 2>/dev/null || fail "torv-import with standard output closed"
withoutMadeLine() { grep -av '^: Made by torv-import ' "$1"; }
for f in *; do
    [ "$f" = IMPORT.OUT ] || [ "$f" = closed ] ||
        cmp -s <(withoutMadeLine "$f") <(withoutMadeLine "closed/$f") ||
        fail "$f differs with standard output closed"
done
[ "$(ls closed | wc -l)" -eq "$(($(ls | wc -l) - 2))" ] || fail "other files with standard output closed: $(ls closed)"
rm -rf closed
# The summary: every row of the list read, each kept or left out for one reason; the
# note that the files hold more frequency lines than KORVELIN's list takes.
# Lines wider than the terminal are folded, the rest indented beneath them by four
# more blanks; the summary is read with them joined again.
. "${fake_clock%/*}/summary_lib.sh"
rows=$(($(wc -l <"$list") - 1))
read -r read_count kept_count < <(unfolded IMPORT.OUT |
    sed -n 's/^torv-import: \([0-9]*\) broadcasts read from .*, \([0-9]*\) kept for every day and date$/\1 \2/p')
left_out=$(awk '/^  left out: / { n += $NF } END { print n + 0 }' IMPORT.OUT)
[ "${read_count:-}" = "$rows" ] || fail "the summary reads ${read_count:-no} rows, the list has $rows"
[ $((${kept_count:-0} + left_out)) = "$rows" ] ||
    fail "kept ${kept_count:-?} and left out $left_out do not add up to the $rows rows"
long=$(awk 'length($0) > 80' IMPORT.OUT)
[ -z "$long" ] || fail "summary lines wider than 80 columns: $long"
summary=$(unfolded IMPORT.OUT)
lines=$(awk '/^  F[0-9] / { n += $5 } END { print n + 0 }' IMPORT.OUT)
if [ "$lines" -gt 3000 ]; then
    grep -q "KORVELIN's frequency list takes 3000" <<<"$summary" ||
        fail "the summary does not say that the $lines frequency lines are more than KORVELIN's list takes"
else
    ! grep -q "KORVELIN's frequency list takes" <<<"$summary" ||
        fail "the summary says the $lines frequency lines are more than KORVELIN's list takes"
fi
logs=$(awk '{ sub(/\r$/, "") } $0 != "" && !/^:/ && ++n >= 5 && n <= 14 {
              cut = index($0, "  "); v = substr($0, 1, cut - 1); if (v != "HELP") print v }' \
    CONFIG.TRV)
# shellcheck disable=SC2086
# Where the whole season holds more entries than the list takes, the builder
# writes the list of the first 3000, says how many it left out, and ends with
# status 1; else it lists them all.
timeout 60 "$builder" $logs </dev/null >KORVELIN.OUT 2>&1
status=$?
if [ "$lines" -gt 3000 ]; then
    [ $status = 1 ] || fail "KORVELIN ended with status $status on $logs"
    tr -d '\n' <KORVELIN.OUT | grep -qE " Left out: [0-9]+ entries past the 3000th \(from [^)]+\)" ||
        fail "KORVELIN did not say what it left out"
else
    [ $status = 0 ] || fail "KORVELIN ended with status $status on $logs, which hold $lines lines"
fi
entries=$(($(wc -l <KORVELIN.DAT) - 2))
[ "$entries" -gt 2000 ] && [ "$entries" -le 3000 ] ||
    fail "KORVELIN.DAT holds $entries entries, not the builder's list of the files"

# The stations of the list on the air in a band at a half hour in a language code, as
# "name|frequency" lines in the PC character set: the whole name as a station line
# begins it (a leading call sign or number moved to its end), the frequency in at most
# five characters, so that a blank ends its six-column field. Utility stations are left
# out as the manual page tells them: by the words of their names, or in an aeronautical
# or maritime band by "Radio" after the first word (and no number after it) or a coast
# station's call sign first; a station told so on one frequency is one on all of them.
on_air() { # low_khz high_khz slot code
    LC_ALL=C awk -F';' -v low="$1" -v high="$2" -v slot="$3" -v code="$4" '
        function trim(s) { sub(/^ +/, "", s); sub(/ +$/, "", s); return s }
        function minutes(t) { return substr(t, 1, 2) * 60 + substr(t, 3, 2) }
        function rounded(k, d,    m, t) {
            m = 10 ^ d; t = sprintf("%." d "f", int(k * m + 0.5) / m)
            if (d > 0) { sub(/0+$/, "", t); sub(/\.$/, "", t) }
            return t
        }
        function frequency(k,    t) {
            t = rounded(k, 2)
            if (length(t) > 5) t = rounded(k, 1)
            if (length(t) > 5) t = rounded(k, 0)
            return t
        }
        function readable(name,    n, w, i, first, rest, moved) {
            n = split(trim(name), w, / +/)
            for (first = 1; first <= n && w[first] !~ /^[A-Z\[\\\]^_`a-z{|}\200-\377]/; first++) ;
            if (first == 1) return trim(name)
            if (first > n) return "Station " trim(name)
            moved = w[1]; for (i = 2; i < first; i++) moved = moved " " w[i]
            rest = w[first]; for (i = first + 1; i <= n; i++) rest = rest " " w[i]
            return rest " " moved
        }
        function utility(name, k,    low, n, w, i, named) {
            low = tolower(name)
            if (low ~ /volmet|aeradio|meteo|coastguard|coastgd|kystradio/) return 1
            n = split(low, w, /[^a-z0-9\200-\377]+/)
            for (i = 1; i <= n; i++)
                if (w[i] ~ /^(aero|ldoc|hfdl|rtty|sitor|navtex|met|weather|wx|fax|observatory|uscg|radionaval|maritime|marine|naval|navy|military|rescue)$/) return 1
            if (low ~ /(^|[^a-z0-9\200-\377])air +force([^a-z0-9\200-\377]|$)/) return 1
            sub(/ *\([^()]*\) *$/, "", name); n = split(trim(name), w, / +/)
            named = n >= 2 && w[1] ~ /^[A-Z][A-Z][A-Z]([0-9][0-9]+)?$/
            for (i = 2; i <= n; i++) if (tolower(w[i]) == "radio" && w[i + 1] !~ /^[0-9]+$/) named = 1
            if (!named) return 0
            return (k >= 1606.5 && k < 3155) || (k >= 3400 && k < 3500) || (k >= 4063 && k < 4438) ||
                   (k >= 4650 && k < 4750) || (k >= 5450 && k < 5730) || (k >= 6200 && k < 6765) ||
                   (k >= 8100 && k < 9040) || (k >= 10005 && k < 10100) || (k >= 11175 && k < 11400) ||
                   (k >= 12230 && k < 13360) || (k >= 15010 && k < 15100) || (k >= 16360 && k < 17410) ||
                   (k >= 17900 && k < 18030) || (k >= 18780 && k < 18900) || (k >= 19680 && k < 19800) ||
                   (k >= 21924 && k < 22855) || (k >= 23200 && k < 23350) || (k >= 25070 && k < 25210) ||
                   (k >= 26100 && k < 26175)
        }
        FNR == 1 { next }
        NR == FNR {
            sub(/\r$/, "")
            if (trim($6) != "" && utility($5, $1 + 0)) utilityName[trim($5)] = 1
            next
        }
        {
            sub(/\r$/, "")
            k = $1 + 0
            if (k < low || k >= high) next
            n = split($6, codes, ","); hit = 0
            for (i = 1; i <= n; i++) if (trim(codes[i]) == code) hit = 1
            if (!hit) next
            from = minutes(substr($2, 1, 4)); to = minutes(substr($2, 6, 4))
            start = slot * 30; stop = start + 30
            if (to == from) on = 1
            else if (to > from) on = start < to && stop > from
            else on = stop > from || start < to
            if (!on) next
            if (trim($5) in utilityName) next
            name = readable($5); sub(/ +$/, "", name)
            print name "|" frequency(k)
        }' "$list" "$list" | iconv -f LATIN1 -t CP437//TRANSLIT | LC_ALL=C sort -u
}

# The whole names of the station fields of schedule $1, as "field|whole name" lines in
# the PC character set: the notes after column 21 begin with the whole name where the
# field shortens it (then two blanks and the countries); else the field is the name.
whole_names() {
    LC_ALL=C awk '{ sub(/\r$/, "") }
        /^[A-Z\[\\\]^_`a-z{|}\200-\377]/ {
            field = substr($0, 1, 21); sub(/ +$/, "", field)
            notes = substr($0, 24); cut = index(notes, "  ")
            whole = cut ? substr(notes, 1, cut - 1) : (notes ~ /[a-z ]/ ? notes : field)
            print field "|" whole }' "$1" | LC_ALL=C sort -u
}
# Pairs "field|frequency" on standard input as "whole name|frequency", by schedule $1.
by_whole_name() {
    LC_ALL=C awk -F'|' 'NR == FNR { whole[$1] = $2; next }
        { print (($1 in whole) ? whole[$1] : $1) "|" $2 }' <(whole_names "$1") -
}

screen() { tmx capture-pane -p -t main; }
row() { screen | sed -n "${1}p"; }
# The result rows of the page shown, as "name|frequency" lines in the PC character set, so
# that columns count characters.
page_pairs() {
    screen | sed -n '3,22p' | iconv -f UTF-8 -t CP437 | LC_ALL=C awk '
        { line = substr($0, 4, 75); name = substr(line, 1, 21); sub(/ +$/, "", name)
          if (name == "") next
          n = split(substr(line, 25), f, / +/)
          for (i = 1; i <= n; i++) if (f[i] != "") print name "|" f[i] }'
}
# Sends a key until row 23 shows the text (the viewer drops keys typed while it works).
key_until() { # key text
    for i in $(seq 0 59); do
        [ $((i % 10)) -eq 0 ] && tmx send-keys -t main "$1"
        sleep 0.1
        row 23 | grep -qF -- "$2" && return 0
    done
    return 1
}

# file | low kHz | high kHz | UTC time | language code | language name
pairs=(
    '49M.LOG|5800|7000|13:00|E|English'
    '41M.LOG|7000|9000|18:00|R|Russian'
    '25M.LOG|11000|13000|02:00|M|Mandarin'
)
for pair in "${pairs[@]}"; do
    IFS='|' read -r file low high time code name <<<"$pair"
    letter=$(grep -a "^.=$name  " CONFIG.TRV | cut -c1)
    [ -n "$letter" ] || { fail "$name has no letter in CONFIG.TRV"; continue; }
    slot=$((10#${time:0:2} * 2 + 10#${time:3:2} / 30))
    on_air "$low" "$high" "$slot" "$code" >expected
    stations=$(cut -d'|' -f1 expected | sort -u | wc -l)
    [ "$stations" -ge 5 ] && [ "$stations" -le 100 ] ||
        { fail "$file $time $name: $stations stations, a poor pair for this test"; continue; }

    # A terminal of its own for each pair.
    tmx kill-server >/dev/null 2>&1
    socket="torv-import-real-$$-$slot"
    tmx start-server \; new-session -d -x 80 -y 25 -s main \
        "cd '$work' && '$fake_clock' '2024-11-04 $time:05' '$viewer' $file; sleep 600"
    for _ in $(seq 100); do row 24 | grep -qF "$file" && break; sleep 0.1; done
    key_until "$letter" "╡ $name ╞" || { fail "$file: the letter $letter did not select $name"; continue; }
    row 24 | grep -qF "${time/:/}" || fail "$file: the search time is not $time: $(row 24)"
    : >shown
    # A station may stand on two result lines (more than eight of its frequencies on
    # the air at once): one page more than the stations fill, when there is one.
    pages=$(((stations + 19) / 20 + 1))
    for p in $(seq "$pages"); do
        if [ "$p" -gt 1 ]; then
            before=$(row 3)
            for i in $(seq 0 59); do
                [ $((i % 10)) -eq 0 ] && tmx send-keys -t main NPage
                sleep 0.1
                [ "$(row 3)" != "$before" ] && break
            done
        fi
        sleep 0.2
        page_pairs >>shown
    done
    by_whole_name "$file" <shown | LC_ALL=C sort -u >shown.whole
    mv shown.whole shown
    if ! diff expected shown >diff.out; then
        fail "$file at $time UTC in $name: the viewer's stations differ from the list's"
        sed 's/^/    /' diff.out | head -20
        [ -z "${KEEP_FAILED:-}" ] || cp expected shown "$KEEP_FAILED/"
    else
        echo "$file at $time UTC in $name: $stations stations, $(wc -l <expected) frequencies, as the list says"
    fi
done

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "ok"
