#!/usr/bin/env bash
# Checks that the sample data in a folder (demo/ or a prepared copy of it) is well formed:
# CONFIG.TRV holds its 42 settings before its last line, every .LOG file keeps to the
# schedule column format, and the F1 schedule fills the viewer's pages in the starting
# language. Prints every fault found and exits 1 if there is any.
set -u
folder=${1:?usage: demo_files.sh FOLDER}
export LC_ALL=C
faults=0
fault() { echo "FAULT: $*"; faults=$((faults + 1)); }

config=$folder/CONFIG.TRV
[ -f "$config" ] || { echo "FAULT: $config is missing"; exit 1; }

# Every line of every file ends with CR LF, and no CR stands anywhere else.
line_ends() {
    awk -v name="$1" '
        { n++; cr = index($0, "\r")
          if (cr != length($0)) { printf "FAULT: %s line %d does not end with CR LF\n", name, n; bad = 1 } }
        END { exit bad }' "$1"
    [ "$(tail -c 2 "$1" | od -An -tx1 | tr -d ' \n')" = "0d0a" ] ||
        echo "FAULT: $1 does not end with CR LF"
}
for f in "$config" "$folder"/*.LOG; do
    [ -f "$f" ] || continue
    out=$(line_ends "$f")
    [ -z "$out" ] || { echo "$out"; faults=$((faults + 1)); }
done

# The settings, in the order the viewer reads them: counting lines before the last line.
settings=$(awk '
    { sub(/\r$/, "") }
    NR > 1 { print previous }
    { previous = $0 }' "$config" |
    awk '
    /^:/ || $0 == "" { next }
    { n++; cut = index($0, "  ")
      value = cut ? substr($0, 1, cut) : ""
      printf "%d\t%s|\n", n, value }')
count=$(printf '%s\n' "$settings" | grep -c .)
[ "$count" -eq 42 ] || fault "CONFIG.TRV has $count settings before its last line, not 42"
value() { printf '%s\n' "$settings" | awk -F'\t' -v n="$1" '$1 == n { v = $2; sub(/\|$/, "", v); print v }'; }

for n in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 $(seq 17 42); do
    v=$(value "$n")
    [ -n "$v" ] || fault "CONFIG.TRV setting $n has no value (two blanks must end it)"
done
[[ "$(value 2)" =~ ^[-+]?[0-9.] || "$(value 2)" =~ ^[Tt][Zz]\ $ ]] ||
    fault "CONFIG.TRV setting 2 (UTC offset) is neither TZ nor a number"
[[ "$(value 3)" =~ ^[0-9]+\ $ ]] || fault "CONFIG.TRV setting 3 (blank-screen delay) is not a whole number"
start=$(value 4)
[[ "$start" =~ ^[A-Z]\ $ ]] || fault "CONFIG.TRV setting 4 (starting language) is not one capital letter"
start=${start:0:1}
for k in $(seq 1 10); do
    v=$(value $((4 + k)))
    name=${v% }
    if [ "$v" != "HELP " ] && [ ! -f "$folder/$name" ]; then
        fault "CONFIG.TRV F$k names '$name', which is neither HELP nor a file here"
    fi
done
first=$(value 5)
first=${first% }
[[ "$first" == *.LOG ]] || fault "CONFIG.TRV F1 '$first' is not a schedule file"
letters=ABCDEFGHIJKLMNOPQRSTUVWXYZ
for k in $(seq 1 26); do
    v=$(value $((16 + k)))
    [[ "$v" =~ ^${letters:k-1:1}[^A-Za-z0-9\ ][A-Z][^\ ]*(\ [^\ ]+)*\ $ ]] ||
        fault "CONFIG.TRV language line of ${letters:k-1:1} reads '$v', not letter, separator, name"
done

# Each schedule: kinds of line, blocks, columns of the grid, the end line.
for f in "$folder"/*.LOG; do
    [ -f "$f" ] || { fault "no .LOG file in $folder"; continue; }
    out=$(awk -v name="$(basename "$f")" '
        function bad(text) { printf "FAULT: %s line %d: %s\n", name, NR, text; faults++ }
        { sub(/\r$/, ""); last = $0 }
        NR > 1 { check(previous, NR - 1) }
        { previous = $0 }
        function check(line, at,    c, h, i, mark) {
            c = substr(line, 1, 1)
            if (line == "" || c == ":") return
            if (index(line, "=End=")) { bad("=End= before the last line"); return }
            if (c == "~") {
                if (!open) bad("block end line outside a block")
                else if (!frequencies) bad("block without frequency lines")
                open = 0; return
            }
            if (c ~ /[A-Za-z]/) {
                if (open) bad("station line inside a block (missing ~ before it)")
                if (substr(line, 1, 21) ~ /^ *$/) bad("empty station name")
                open = 1; frequencies = 0; stations++; blockLines = 1; return
            }
            if (c ~ /[0-9]/) {
                if (!open) bad("frequency line outside a block")
                frequencies++; blockLines++; total++
                if (blockLines > 198) bad("block longer than 198 lines")
                if (substr(line, 1, 6) !~ /^[0-9]+ *$/ || length(line) < 6)
                    bad("frequency field (columns 1-6) is not a left-aligned number")
                if (length(line) > 79) bad("longer than 79 columns")
                if (substr(line, 7, 1) != " " && length(line) > 6) bad("column 7 is not blank")
                for (h = 0; h < 24; h++) {
                    for (i = 0; i < 2; i++) {
                        mark = substr(line, 8 + 3 * h + i, 1)
                        if (mark != "" && mark !~ /^[A-Z. ]$/)
                            bad("cell in column " (8 + 3 * h + i) " holds " mark)
                    }
                    mark = substr(line, 10 + 3 * h, 1)
                    if (mark != "" && mark != " ")
                        bad("separator column " (10 + 3 * h) " holds " mark)
                }
                return
            }
            bad("line of no kind the samples use: " line)
        }
        END {
            if (open) bad("last block has no block end line before the last line")
            if (last != "=End=") { printf "FAULT: %s: last line is not =End=\n", name; faults++ }
            if (!stations) { printf "FAULT: %s: no stations\n", name; faults++ }
            print "frequencies " total
            exit faults > 0
        }' "$f")
    printf '%s\n' "$out" | grep '^FAULT' && faults=$((faults + 1))
    lines=$(printf '%s\n' "$out" | awk '$1 == "frequencies" { print $2 }')
    all=$(( ${all:-0} + ${lines:-0} ))
done
# The builder holds 3000 entries in all; the samples are built together.
[ "${all:-0}" -le 3000 ] || fault "the schedules hold $all frequencies, more than the builder's 3000"

# The F1 schedule, read as the viewer reads it: stations on the air per half hour in the
# starting language. More than 20 at most half hours, so that paging shows; more than 100
# at some, so that the five-page limit shows; never more than the 120 result lines kept.
if [ -f "$folder/$first" ] && [ -n "$start" ]; then
    counts=$(awk -v letter="$start" '
        { sub(/\r$/, "") }
        NR > 1 { take(previous) }
        { previous = $0 }
        function take(line,    c, s) {
            c = substr(line, 1, 1)
            if (line == "" || c == ":") return
            if (c == "~") { for (s = 0; s < 48; s++) if (on[s]) count[s]++; station = 0; split("", on); return }
            if (c > "@") { station = 1; split("", on); return }
            if (station && c < ":")
                for (s = 0; s < 48; s++) {
                    c = substr(line, 8 + 3 * int(s / 2) + s % 2, 1)
                    if (c == "X" || c == letter) on[s] = 1
                }
        }
        END { for (s = 0; s < 48; s++) printf "%d ", count[s] + 0 }' "$folder/$first")
    read -r -a perSlot <<<"$counts"
    busy=0 full=0 over=0
    for c in "${perSlot[@]}"; do
        [ "$c" -gt 20 ] && busy=$((busy + 1))
        [ "$c" -gt 100 ] && full=$((full + 1))
        [ "$c" -gt 120 ] && over=$((over + 1))
    done
    echo "$first, language $start, stations on the air per half hour from 00:00 UTC: ${perSlot[*]}"
    [ "$busy" -gt 24 ] || fault "$first: more than 20 stations at only $busy of 48 half hours"
    [ "$full" -gt 0 ] || fault "$first: no half hour with more than 100 stations"
    [ "$over" -eq 0 ] || fault "$first: $over half hours with more than 120 stations"
fi

if [ "$faults" -gt 0 ]; then
    echo "$faults fault(s) in $folder"
    exit 1
fi
echo "sample data in $folder is well formed"
