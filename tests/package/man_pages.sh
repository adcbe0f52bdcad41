#!/usr/bin/env bash
# The manual pages: each one formats without a warning from man and groff, lexgrog
# finds its name line, it has the sections a reader looks for, and it documents every
# option that its program's --help names. The viewer's page also documents every key.
#   man_pages.sh MAN_DIR PROGRAM...
# Each PROGRAM is the path of a built program; its page is MAN_DIR/<name>.1.
set -u
mandir=${1:?usage: man_pages.sh MAN_DIR PROGRAM...}
shift
for tool in man lexgrog; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed (tools/deps.sh)"; exit 1; }
done
export LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat PAGER=cat
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The page as a reader sees it, without the overstrikes of bold and underline.
rendered() { man -E UTF-8 -l "$1" 2>/dev/null | col -bx; }

sections=(NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES "SEE ALSO")
# The headings of man-pages(7) in the order it gives them; a page's own headings (KEYS)
# may stand between them.
conventional=(NAME SYNOPSIS CONFIGURATION DESCRIPTION OPTIONS "EXIT STATUS" "RETURN VALUE"
    ERRORS ENVIRONMENT FILES ATTRIBUTES VERSIONS STANDARDS HISTORY NOTES CAVEATS BUGS
    EXAMPLES AUTHORS "REPORTING BUGS" COPYRIGHT "SEE ALSO")

for program in "$@"; do
    name=$(basename "$program")
    page=$mandir/$name.1
    [ -f "$page" ] || { fail "$name: no manual page $page"; continue; }

    man --warnings -E UTF-8 -l "$page" >/dev/null 2>"$work/warnings"
    [ -s "$work/warnings" ] && fail "$name: man --warnings says: $(cat "$work/warnings")"

    whatis=$(lexgrog "$page" 2>&1)
    [[ $whatis == "$page: \"$name - "* ]] || fail "$name: lexgrog finds no name line: $whatis"
    # The small-letter name that users type is a name of the page too.
    grep -qF "$page: \"${name,,} - " <<<"$whatis" || fail "$name: the page is not named ${name,,}: $whatis"

    rendered "$page" >"$work/text"
    for section in "${sections[@]}"; do
        grep -qx "$section" "$work/text" || fail "$name: no $section section"
    done
    # The conventional headings of the page, in the page's order, must be in the
    # conventional order.
    headings=$(grep -E '^[A-Z][A-Z ]+$' "$work/text" | grep -vE '^[A-Z0-9-]+\([0-9]\)' )
    previous=-1 previous_name=
    while IFS= read -r heading; do
        for i in "${!conventional[@]}"; do
            [ "${conventional[i]}" = "$heading" ] || continue
            [ "$i" -gt "$previous" ] ||
                fail "$name: $heading stands after $previous_name (man-pages(7) has it before)"
            previous=$i previous_name=$heading
        done
    done <<<"$headings"

    # Every option that --help names, long or short, stands in the page, and so do the
    # two that every program takes.
    "$program" --help >"$work/help" 2>&1 || fail "$name: --help failed"
    options=$(grep -oE '(^|[^[:alnum:]-])--?[[:alpha:]][[:alnum:]-]*' "$work/help" |
        sed -E 's/^[^-]*//' | sort -u)
    for option in $options --help --version; do
        grep -qF -- "$option" "$work/text" || fail "$name: the page does not document $option"
    done
done

# The viewer's keys, as the KEYS section names them.
viewer_page=$mandir/TORV18.1
if [ -f "$viewer_page" ]; then
    rendered "$viewer_page" | sed -n '/^KEYS$/,/^PRINTING$/p' >"$work/keys"
    keys=("A to Z" Space Enter PgUp PgDn Up Down Left Right Home End "F1 to F10" Ins Del
        Tab Shift-F10 "1 to 9" Alt-F1 Alt-F10 Esc "(period)" "(comma)" "+" "=" "-")
    for key in "${keys[@]}"; do
        grep -E '^       [^ ]' "$work/keys" | grep -qF -- "$key" ||
            fail "TORV18: the KEYS section has no entry for $key"
    done
    # The 42 settings of CONFIG.TRV, each numbered once.
    for n in 1 2 3 4 "5 to 14" 15 16 "17 to 42"; do
        rendered "$viewer_page" | grep -qE "^ +$n( |$)" ||
            fail "TORV18: setting $n of CONFIG.TRV is not described"
    done
fi

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "$# manual pages are well formed and complete"
