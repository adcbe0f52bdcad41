#!/usr/bin/env bash
# The Debian package as lintian sees it: no error, no warning, and none of the remarks
# it makes at the levels below (information, pedantic), except what the package's own
# overrides explain. Skipped, saying so, where lintian is not installed.
#   lintian.sh BUILD_DIR
set -u
build=${1:?usage: lintian.sh BUILD_DIR}
cpack=${CPACK:-cpack}
if ! command -v lintian >/dev/null 2>&1; then
    echo "SKIPPED: lintian is not installed (apt-get install lintian; tools/deps.sh lists it)"
    exit 77
fi
command -v "$cpack" >/dev/null 2>&1 || { echo "$cpack is not installed (tools/deps.sh)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
    echo "FAIL: cpack failed:"
    cat "$work/cpack.log"
    exit 1
fi
deb=$(ls "$work"/out/*.deb)
# Every level of tag, the overridden ones left out.
lintian --display-level '>=pedantic' --display-experimental --tag-display-limit 0 \
    "$deb" >"$work/tags" 2>"$work/errors"
status=$?
grep -v 'running with root privileges' "$work/errors" >>"$work/tags"
if [ -s "$work/tags" ] || [ "$status" -ne 0 ]; then
    echo "FAIL: lintian on $(basename "$deb") (status $status):"
    cat "$work/tags"
    exit 1
fi
echo "lintian $(lintian --version | awk '{ print $2 }') finds nothing in $(basename "$deb")"
