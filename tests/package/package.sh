#!/usr/bin/env bash
# The Debian package: CPack builds it from the build tree, it declares the ncurses
# runtime among its dependencies, and unpacked into a scratch root with dpkg -x it holds
# the programs and their manual pages under /usr and nothing elsewhere; the unpacked
# viewer answers --version and the unpacked pages read with man -l.
#   package.sh BUILD_DIR PROGRAM...
# PROGRAM: the name of each program that the package must hold.
set -u
build=${1:?usage: package.sh BUILD_DIR PROGRAM...}
shift
cpack=${CPACK:-cpack}
for tool in "$cpack" dpkg dpkg-deb man; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed (tools/deps.sh)"; exit 1; }
done
export LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat PAGER=cat
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The package is built in the scratch folder, so that parallel runs do not meet.
if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
    echo "FAIL: cpack failed:"
    cat "$work/cpack.log"
    exit 1
fi
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: cpack made no single .deb: ${debs[*]}"; exit 1; }
deb=${debs[0]}

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = torv ] || fail "package name is '$(field Package)'"
[ -n "$(field Version)" ] || fail "no version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail "architecture '$(field Architecture)' is not this machine's"
depends=$(field Depends)
for library in libncursesw6 libtinfo6 libc6; do
    [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
        fail "Depends does not name $library: '$depends'"
done

# The contents: everything under /usr.
root=$work/root
dpkg -x "$deb" "$root" || { echo "FAIL: dpkg -x failed"; exit 1; }
outside=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "files outside /usr: $outside"
[ -z "$(cd "$root" && find usr -path 'usr/local*')" ] || fail "files under /usr/local"
for program in "$@"; do
    [ -x "$root/usr/bin/$program" ] || fail "no /usr/bin/$program"
    [ -f "$root/usr/share/man/man1/$program.1.gz" ] || fail "no manual page for $program"
done
# Nothing in /usr/bin but the programs asked for.
extra=$(cd "$root/usr/bin" && ls | grep -vxF -f <(printf '%s\n' "$@"))
[ -z "$extra" ] || fail "unexpected programs in /usr/bin: $extra"
[ -f "$root/usr/share/doc/torv/examples/CONFIG.TRV" ] || fail "no example CONFIG.TRV"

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
    col -bx <"$work/page" | grep -qE "^ +$program +- " || fail "$program.1.gz does not read as its page"
done

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "$(basename "$deb"): $* with their pages under /usr; Depends: $depends"
