#!/usr/bin/env bash
# The Debian package: CPack builds it from the build tree, it declares the ncurses
# runtime among its dependencies, and unpacked into a scratch root with dpkg -x it holds
# the programs (also under their small-letter names) and their manual pages under /usr
# and nothing elsewhere, the copyright file and the changelog; the programs are
# hardened and stripped as Debian's are; the unpacked viewer answers --version and the
# unpacked pages read with man -l. A second build gives the same bytes, and the time
# stamps are those of SOURCE_DATE_EPOCH, else of the last commit.
#   package.sh BUILD_DIR PROGRAM...
# PROGRAM: the name of each program that the package must hold. SOURCE_DIR: the
# sources, for the time of their last commit.
set -u
build=${1:?usage: package.sh BUILD_DIR PROGRAM...}
shift
cpack=${CPACK:-cpack}
for tool in "$cpack" dpkg dpkg-deb dpkg-parsechangelog man readelf; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed (tools/deps.sh)"; exit 1; }
done
export LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat PAGER=cat
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The package is built in the scratch folder, so that parallel runs do not meet.
package() { # output folder; prints the package's path
    if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$1" >"$work/cpack.log" 2>&1; then
        echo "FAIL: cpack failed:" >&2
        cat "$work/cpack.log" >&2
        exit 1
    fi
    local debs=("$1"/*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] ||
        { echo "FAIL: cpack made no single .deb: ${debs[*]}" >&2; exit 1; }
    echo "${debs[0]}"
}
# The time stamps of the files in a package, as seconds since 1970, one a line.
stamps() { dpkg-deb --fsys-tarfile "$1" | tar -tv --full-time | awk '{ print $4 " " $5 }' |
    sort -u | while read -r stamp; do date -u -d "$stamp" +%s; done; }

deb=$(package "$work/out") || exit 1
# Built again a second later: the same bytes.
sleep 1
again=$(package "$work/again") || exit 1
cmp -s "$deb" "$again" || fail "two builds of the package differ"
# The time stamps are those of the last commit, or of SOURCE_DATE_EPOCH when it is set.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && [ -n "${SOURCE_DIR:-}" ] &&
    commit=$(git -C "$SOURCE_DIR" log -1 --format=%ct 2>/dev/null); then
    [ "$(stamps "$deb")" = "$commit" ] || fail "time stamps $(stamps "$deb" | paste -sd' ') are not the last commit's, $commit"
fi
dated=$(SOURCE_DATE_EPOCH=1700000000 package "$work/dated") || exit 1
[ "$(stamps "$dated")" = 1700000000 ] ||
    fail "with SOURCE_DATE_EPOCH=1700000000 the time stamps are $(stamps "$dated" | paste -sd' ')"

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = torv ] || fail "package name is '$(field Package)'"
[ -n "$(field Version)" ] || fail "no version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail "architecture '$(field Architecture)' is not this machine's"
depends=$(field Depends)
for library in libncursesw6 libtinfo6 libcurl4 libhamlib4 libc6; do
    [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
        fail "Depends does not name $library: '$depends'"
done

# The contents: everything under /usr.
root=$work/root
dpkg -x "$deb" "$root" || { echo "FAIL: dpkg -x failed"; exit 1; }
outside=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "files outside /usr: $outside"
[ -z "$(cd "$root" && find usr -path 'usr/local*')" ] || fail "files under /usr/local"
names=("$@")
for program in "$@"; do
    [ -x "$root/usr/bin/$program" ] && [ ! -L "$root/usr/bin/$program" ] || fail "no /usr/bin/$program"
    [ -f "$root/usr/share/man/man1/$program.1.gz" ] || fail "no manual page for $program"
    # The name in small letters, where it differs, is a link to the program, and its
    # manual page a link to the program's.
    small=${program,,}
    [ "$small" = "$program" ] && continue
    names+=("$small")
    [ "$(readlink "$root/usr/bin/$small")" = "$program" ] || fail "/usr/bin/$small is no link to $program"
    [ "$(readlink "$root/usr/share/man/man1/$small.1.gz")" = "$program.1.gz" ] ||
        fail "the manual page $small.1.gz is no link to $program.1.gz"
done
# Nothing in /usr/bin but the programs asked for and their small-letter names.
extra=$(cd "$root/usr/bin" && ls | grep -vxF -f <(printf '%s\n' "${names[@]}"))
[ -z "$extra" ] || fail "unexpected programs in /usr/bin: $extra"
[ -f "$root/usr/share/doc/torv/examples/CONFIG.TRV" ] || fail "no example CONFIG.TRV"
[ -f "$root/usr/share/torv/eibi-b24.csv" ] || fail "no EiBi list in /usr/share/torv"
# The example settings speak to someone who installed the package, who has no make.
grep -nw "make" "$root"/usr/share/doc/torv/examples/* && fail "the examples speak of make"

# The copyright file in Debian's machine-readable form, the MIT licence of the project
# and EiBi's terms for its list; the changelog of this version.
copyright=$root/usr/share/doc/torv/copyright
[ "$(head -1 "$copyright" 2>/dev/null)" = \
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "no machine-readable copyright file"
grep -qx "Copyright: [0-9-]* The TORV authors" "$copyright" || fail "the copyright file names no TORV authors"
grep -qx "License: Expat" "$copyright" || fail "the copyright file gives no MIT licence"
grep -A2 -x "Files: data/eibi-b24.csv" "$copyright" | grep -q "Eike Bierwirth" ||
    fail "the copyright file does not credit the EiBi list to its author"
changelog=$root/usr/share/doc/torv/changelog.gz
version=$(zcat "$changelog" 2>/dev/null | dpkg-parsechangelog -l - -S Version 2>/dev/null)
[ "$version" = "$(field Version)" ] || fail "the changelog's version is '$version', not $(field Version)"

# The programs are hardened as Debian's packages are, and stripped.
for program in "$@"; do
    file=$root/usr/bin/$program
    readelf -d "$file" | grep -qE 'FLAGS.*(BIND_NOW| NOW)' || fail "$program is not linked with -z now"
    readelf -lW "$file" | grep -q GNU_RELRO || fail "$program is not linked with -z relro"
    readelf -sW --dyn-syms "$file" | grep -qE '__[a-z_]+_chk' || fail "$program calls no checked functions"
    sections=$(readelf -SW "$file")
    for section in .comment .note .symtab .debug_info; do
        grep -qF " $section " <<<"$sections" && fail "$program keeps the section $section"
    done
done

# The unpacked programs run from there.
version=$("$root/usr/bin/TORV18" --version 2>&1 | head -1)
[ "$version" = "TORV18 (torv) $(field Version)" ] || fail "TORV18 --version says '$version'"
for program in "$@"; do
    "$root/usr/bin/$program" --version >/dev/null 2>&1 || fail "$program --version failed"
done

# The unpacked pages read with man -l, without a warning.
for program in "$@"; do
    page=$root/usr/share/man/man1/$program.1.gz
    [ -f "$page" ] || continue
    man --warnings -E UTF-8 -l "$page" >"$work/page" 2>"$work/warnings" || fail "man -l $program.1.gz failed"
    [ -s "$work/warnings" ] && fail "$program.1.gz: $(cat "$work/warnings")"
    col -bx <"$work/page" | grep -qE "^ +$program(, +[a-z0-9]+)? +- " || fail "$program.1.gz does not read as its page"
done

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "$(basename "$deb"): $* with their pages under /usr; Depends: $depends"
