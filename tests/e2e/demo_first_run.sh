#!/usr/bin/env bash
# A new user's first run: a fresh clone of the project, the demo in it, in a real
# terminal of 80 x 25 with the clock set by faketime. The first screen lists the
# stations on the air at that half hour of the schedule with the most of them; F2 (or
# F1) shows those of another schedule, Insert the help screens with that file marked, a
# frequency search the box around a frequency of that page; Esc ends the viewer and
# leaves its last screen.
#   demo_first_run.sh REPO_TOP BUILD_DIR
# The clone runs the demo's script on the programs of BUILD_DIR, so that the test
# neither builds the project a second time nor installs anything; with
# DEMO_FRESH_BUILD=1 it runs make demo, which builds them in the clone, as the README's
# steps do.
fake_clock="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/fake_clock.sh"
set -u
top=${1:?usage: demo_first_run.sh REPO_TOP BUILD_DIR}
build=$(cd "${2:?usage: demo_first_run.sh REPO_TOP BUILD_DIR}" && pwd)
for tool in git iconv; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 77; }
done
git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
    { echo "$top is not a git work tree: no clone to make"; exit 77; }

# The faked clock: a Wednesday of the season of the bundled list, in UTC.
fake_date='2024-11-20 19:30:05'
half_hour=19.5

name=demo-first-run
# shellcheck source=viewer_lib.sh
source "$(dirname "$0")/viewer_lib.sh"

# The n-th setting of a CONFIG.TRV: the line up to its first two blanks, with one blank.
setting() {
    awk -v n="$2" '{ sub(/\r$/, "") }
        $0 != "" && !/^:/ && ++count == n {
            cut = index($0, "  "); print cut ? substr($0, 1, cut) : ""; exit }' "$1"
}

# The result lines, as the viewer builds them, of the stations of schedule $1 on the
# air at the half hour $2 (UTC hours) in the language of letter $3, in code page 437
# as the file holds them: the station name
# in 21 columns, " - ", the six columns of each frequency on the air. Read by the
# schedule's own rules, independently of the viewer: the last line of the file is
# never used; a block is the lines up to its "~" line and counts when it starts with a
# station line; a block longer than 198 lines ends the reading.
on_air() {
    local hour=${2%.*} half=0
    [ "$2" != "$hour" ] && half=1
    LC_ALL=C awk -v column=$((8 + 3 * hour + half)) -v letter="$3" '
        # The character code of a byte: printable ASCII by its place, a control
        # character as below the blank, every byte from 127 on as above "@".
        function code(ch,    i) {
            i = index(ascii, ch)
            return i ? i + 31 : (ch < " " ? 0 : 200)
        }
        function pad(text, width) { return substr(sprintf("%-" width "s", text), 1, width) }
        function examine(    i, station, found, first) {
            first = code(substr(block[1], 1, 1))
            if (first <= 64 || substr(block[1], 1, 1) == "~") return
            station = pad(block[1], 21)
            found = ""
            for (i = 2; i <= count; i++) {
                first = code(substr(block[i], 1, 1))
                if (first > 64) break
                if (first >= 58) continue
                mark = substr(block[i], column, 1)
                if (mark == "X" || mark == letter) found = found pad(block[i], 6)
            }
            if (found != "") print station " - " found
        }
        BEGIN {
            for (c = 32; c < 127; c++) ascii = ascii sprintf("%c", c)
        }
        { sub(/\r$/, "") }
        NR > 1 {
            line = previous
            if (line != "" && substr(line, 1, 1) != ":") {
                block[++count] = line
                if (substr(line, 1, 1) == "~") { examine(); count = 0 }
                else if (count > 198) exit
            }
        }
        { previous = $0 }' "$1"
}

# The rows 3 to 22 of a first result page with these lines, as the terminal shows them:
# each line in its 75 columns inside the frame. Padded in code page 437, where a
# character is a byte, then turned into what the terminal shows.
page_rows() {
    LC_ALL=C awk '
        NR <= 20 { printf "\272  %-75.75s\272\n", $0 }
        END { for (n = NR; n < 20; n++) printf "\272%77s\272\n", "" }' | iconv -f CP437 -t UTF-8
}
shown_page() { screen | sed -n '3,22p'; }
expect_page() { # schedule file, label
    local lines expected
    lines=$(on_air "$1" "$half_hour" "$letter")
    [ -n "$lines" ] || fail "$2: the test expects stations on the air"
    expected=$(printf '%s\n' "$lines" | page_rows)
    [ "$(shown_page)" = "$expected" ] || {
        diff <(echo "$expected") <(shown_page)
        fail "$2: the page is not the stations on the air at $half_hour UTC"
    }
}

# Whether the broadcast list $1 (EiBi, Latin-1) has a broadcast on a Wednesday, on the
# frequency $2, in the half hour from minute $3 of the UTC day, in language code $4, by
# a station whose name begins like $5. Names are compared by their ASCII letters and
# digits only, since the schedule holds them cut to 21 columns and in another code page.
# The day field is empty for every day, or names days: "Mo-Fr" (also across the week's
# end, "Th-Tu"), "Tu,Fr", "SaSu", "135" (1 Monday); anything else ("irr", "1.Sa") is no
# Wednesday that can be counted on.
in_list() {
    LC_ALL=C awk -F';' -v khz="$2" -v from="$3" -v code="$4" -v name="$5" '
        function simple(text) { text = tolower(text); gsub(/[^a-z0-9]/, "", text); return text }
        function minutes(hhmm) { return substr(hhmm, 1, 2) * 60 + substr(hhmm, 3, 2) }
        function day(two) { return (index("MoTuWeThFrSaSu", two) + 1) / 2 }
        function on_wednesday(days,    a, b) {
            if (days == "") return 1
            if (days ~ /^[1-7]+$/) return index(days, "3") > 0
            if (days ~ "^" names "-" names "$") {
                a = day(substr(days, 1, 2)); b = day(substr(days, 4, 2))
                return a <= b ? (a <= 3 && 3 <= b) : (3 >= a || 3 <= b)
            }
            if (days ~ "^(" names ",?)+$") return index(days, "We") > 0
            return 0
        }
        BEGIN { want = simple(name); to = from + 30; names = "(Mo|Tu|We|Th|Fr|Sa|Su)" }
        NR > 1 && $1 + 0 == khz + 0 && on_wednesday($3) {
            split($2, range, "-"); start = minutes(range[1]); end = minutes(range[2])
            if (end > start) on = start < to && end > from
            else on = start < to || end > from
            if (!on) next
            n = split($6, codes, ","); spoken = 0
            for (i = 1; i <= n; i++) if (codes[i] == code) spoken = 1
            if (!spoken) next
            listed = simple($5)
            if (index(listed, want) == 1 || index(want, listed) == 1) { found = 1; exit }
        }
        END { exit !found }' "$1"
}

# --- A fresh clone, and the demo in it: its own script on the programs under test, or
# with DEMO_FRESH_BUILD=1 make demo itself, which builds them in the clone (and reports
# missing packages instead of installing them).
git clone -q "$top" "$work/clone" || { echo "FAIL: git clone failed"; exit 1; }
clone=$work/clone
if [ "${DEMO_FRESH_BUILD:-}" = 1 ]; then
    demo_command="env TORV_DEPS_INSTALL=no make demo"
    start_seconds=1200
else
    demo_command="tools/demo.sh ${build@Q}"
    start_seconds=60
fi
tmx start-server \; set -g remain-on-exit on \; \
    new-session -d -x 80 -y 25 -s main \
    "cd '$clone' && TZ=UTC '$fake_clock' '$fake_date' $demo_command; echo \$? >'$work/status'"
# The viewer draws over what make printed; a demo that fails leaves its output standing.
started=0
for _ in $(seq $((start_seconds * 10))); do
    row 1 | grep -qF "TORV ver. 1.8" && { started=1; break; }
    [ -s "$work/status" ] && fail "the demo ended before the viewer showed"
    sleep 0.1
done
[ "$started" = 1 ] || fail "the viewer did not show within $start_seconds s of the demo's start"
demo=$clone/demo-run
[ -f "$demo/CONFIG.TRV" ] || fail "the demo made no demo folder with a CONFIG.TRV"
config=$demo/CONFIG.TRV
letter=$(setting "$config" 4 | cut -c1)
# The schedule files of the keys, and the number of frequencies each has on the air
# now in the starting language: the demo starts on the first of those with the most.
start_key=
most=0
for k in 1 2 3 4 5 6 7 8 9 10; do
    f=$(setting "$config" $((4 + k)))
    [ -n "$f" ] && [ "$f" != "HELP " ] || continue
    count=$(on_air "$demo/${f% }" "$half_hour" "$letter" |
        awk '{ n += int((length($0) - 24 + 5) / 6) } END { print n + 0 }')
    [ "$count" -gt "$most" ] && { most=$count; start_key=$k; }
done
[ -n "$start_key" ] || fail "no schedule of the demo has a broadcast on the air at $half_hour UTC"
# The second file shown: F2, or F1 when the demo starts on F2.
second_key=$([ "$start_key" = 2 ] && echo 1 || echo 2)
f1=$(setting "$config" $((4 + start_key)))
f2=$(setting "$config" $((4 + second_key)))
[ -n "$f2" ] && [ "$f2" != "HELP " ] && [ "$f2" != "$f1" ] ||
    fail "the demo's F$second_key is no second schedule file"
f1_file=$demo/${f1% }
f2_file=$demo/${f2% }
echo "the demo starts on F$start_key, ${f1}with $most frequencies on the air in $letter"

# --- The first screen: the stations of the busiest file on the air now, under the
# real clock line.
wait_for_row 24 "F$start_key - $f1"
expect_page "$f1_file" "first screen"
# The clock, the zone, the key and file, and the search time: the UTC hour with the
# clock's minute.
status=$(row 24)
[[ $status =~ ^\ \ 19:(3[0-9]):[0-9][0-9]\ UTC\ +F$start_key\ -\ ${f1% }\ +19(3[0-9])\ hours\ UTC$ ]] &&
    [ "${BASH_REMATCH[1]}" = "${BASH_REMATCH[2]}" ] ||
    fail "row 24 is not the status line of F$start_key: \"$status\""
row 23 | grep -qF "╡ Wednesday ╞" || fail "row 23 does not name the day of the faked date"
# The demo is imported from the bundled broadcast list, so the first screen's stations
# are real ones: the list has them on the air now, on those frequencies, in English.
made_from=$(sed -n 's/^: Made by torv-import from \([^ ]*\) .*/\1/p' "$config" | head -1)
[ -n "$made_from" ] || fail "the demo's CONFIG.TRV was not made by torv-import from a list"
list_csv=$(cd "$clone" && git ls-files | grep -F "$made_from" | head -1)
[ -n "$list_csv" ] || fail "the list $made_from that the demo imported is not in the project"
language=$(setting "$config" $((16 + $(printf '%d' "'$letter") - 64)) | cut -c3- | sed 's/ $//')
[ "$language" = English ] || fail "the demo starts in $language; the test knows English (E) only"
# The whole name of a station field of schedule $1: the notes after column 21 begin
# with it where the field shortens it (then two blanks and the countries); else the
# notes hold only the countries, and the field is the name.
whole_name() { # schedule, field
    LC_ALL=C awk -v field="$2" '{ sub(/\r$/, "") }
        substr($0 "                     ", 1, 21) == field {
            notes = substr($0, 24); cut = index(notes, "  ")
            if (cut) print substr(notes, 1, cut - 1)
            else if (notes ~ /[a-z ]/) print notes
            else { sub(/ +$/, "", field); print field }
            exit }' "$1" | iconv -f CP437 -t UTF-8
}
real=0
unknown=()
while IFS= read -r line; do
    station=${line:0:21}
    whole=$(whole_name "$f1_file" "$(printf '%s' "$station" | iconv -f UTF-8 -t CP437)")
    for frequency in ${line:24}; do
        if in_list "$clone/$list_csv" "$frequency" $((19 * 60 + 30)) E "${whole:-$station}"; then
            real=$((real + 1))
        else
            unknown+=("$station $frequency")
        fi
    done
done < <(on_air "$f1_file" "$half_hour" "$letter" | head -20 | iconv -f CP437 -t UTF-8)
[ "$real" -gt 0 ] && [ ${#unknown[@]} -eq 0 ] ||
    fail "not on the air on Wednesday at 19:30 UTC in English by $made_from: ${unknown[*]:-every station}"
echo "first screen: all $real frequencies are real stations on the air then by $made_from"

# --- The second schedule, at the same half hour.
tmx send-keys -t main "F$second_key"
wait_for_row 24 "F$second_key - $f2"
expect_page "$f2_file" "F$second_key"
f2_page=$(shown_page)

# --- Insert: the help screens, with the second file marked; Insert again goes back.
tmx send-keys -t main IC
wait_for_row 3 "FUNCTION KEY ASSIGNMENTS"
# Help line 5 + k holds "Fk - " and the file of Fk from column 32, in 76 columns that
# end at column 78; the mark stands at column 30 of the current file's line.
help_row() { local text; text=$(row "$1"); printf '%s\n' "${text:$2}"; }
for k in 1 2; do
    f=$(setting "$config" $((4 + k)))
    if [ "$k" = "$second_key" ]; then
        [ "$(help_row $((5 + k)) 29)" = "$(printf '» %-47.47s║' "F$k - $f")" ] ||
            fail "help row $((5 + k)) is not the F$k line with its mark"
    else
        [ "$(help_row $((5 + k)) 31)" = "$(printf '%-47.47s║' "F$k - $f")" ] ||
            fail "help row $((5 + k)) is not the F$k line"
    fi
done
tmx send-keys -t main IC
wait_for_row 24 "F$second_key - $f2"
[ "$(shown_page)" = "$f2_page" ] || fail "leaving help did not bring back the F$second_key page"

# --- A frequency search for the first frequency of the page's first station.
frequency=$(on_air "$f2_file" "$half_hour" "$letter" | head -1 | cut -c25-30 | tr -d ' ')
[[ $frequency =~ ^[1-9][0-9]*$ ]] || fail "no frequency to search for: '$frequency'"
tmx send-keys -t main "${frequency:0:1}"
wait_for_row 24 "Enter SEARCH Frequency"
tmx send-keys -t main "${frequency:1}"
wait_for_row 24 "$frequency"
tmx send-keys -t main Enter
wait_for_row 5 "╔═════════════════════════════════╗"
wait_for_row 18 "╚═════════════════════════════════╝"
# The box shows the list around the first line of that frequency: four lines before it,
# then that line and the next ones, each cut to 29 columns.
list=$demo/KORVELIN.DAT
[ -f "$list" ] || fail "the demo built no KORVELIN.DAT"
# The list holds every frequency of the demo's schedules: none was cut off at the
# builder's limit of 3000 entries.
for log in "$demo"/*.LOG; do
    while read -r khz; do
        grep -q "^$khz " "$list" || fail "KORVELIN.DAT lacks $khz of $(basename "$log")"
    done < <(grep -a -E '^[0-9]' "$log" | cut -c1-6 | tr -d ' ' | sort -u)
done
first=$(awk -v f="$frequency" '{ sub(/\r$/, "") } $0 + 0 == f + 0 { print NR; exit }' "$list")
[ -n "$first" ] || fail "KORVELIN.DAT does not hold $frequency"
start=$((first > 4 ? first - 4 : 1))
expected_box=$(sed 's/\r$//' "$list" | sed -n "${start},$((start + 9))p" | iconv -f CP437 -t UTF-8 |
    while IFS= read -r line; do printf '%s\n' "${line:0:29}"; done)
shown_box=$(screen | sed -n '7,16p' | while IFS= read -r line; do
    text=${line:24:29}
    printf '%s\n' "${text%"${text##*[! ]}"}"
done | head -n "$(printf '%s\n' "$expected_box" | wc -l)")
[ "$shown_box" = "$expected_box" ] || {
    diff <(echo "$expected_box") <(echo "$shown_box")
    fail "the search box does not show the list around $frequency"
}
screen | sed -n '7,16p' | grep -qF "$frequency" || fail "the box does not show $frequency"
# Any key closes the box and brings back the page it covered.
tmx send-keys -t main q
for _ in $(seq 100); do
    [ "$(shown_page)" = "$f2_page" ] && break
    sleep 0.1
done
[ "$(shown_page)" = "$f2_page" ] || fail "closing the box did not bring back the F$second_key page"

# --- Esc ends the viewer, and the demo with it; the last screen stays. The key loop
# drops keys typed while a page is being built, so Esc is sent again until it ends.
escape_until status_written || fail "Esc did not end the viewer"
[ "$(cat "$work/status")" = 0 ] || fail "the demo did not end normally (status $(cat "$work/status"))"
screen | grep -qF "F$second_key - $f2" || fail "the last screen did not stay"
echo "ok: first screen, F$second_key, Insert, a search for $frequency and Esc in a fresh clone's demo"
