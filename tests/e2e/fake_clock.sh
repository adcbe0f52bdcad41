#!/usr/bin/env bash
# Runs a program with its clock starting at a given local time and running on,
# through libfaketime's preload. The faketime wrapper is not used: it keeps a
# semaphore and a shared-memory segment named by its process id, which stay
# behind whenever a test ends its terminal (the wrapper dies by the hang-up),
# and a later wrapper that gets the same process id refuses to start. Each
# program started under it (a child too) starts its own clock at that time.
#   fake_clock.sh 'YYYY-MM-DD hh:mm:ss' PROGRAM [ARGUMENTS...]
set -u
start=${1:?usage: fake_clock.sh 'YYYY-MM-DD hh:mm:ss' PROGRAM [ARGUMENTS...]}
shift
library=$(dpkg -L libfaketime 2>/dev/null | grep -m1 '/libfaketime\.so\.1$')
if [ -z "$library" ]; then
    for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
        [ -r "$candidate" ] && library=$candidate && break
    done
fi
[ -n "$library" ] || exec faketime "$start" "$@"
export FAKETIME="@$start"
export LD_PRELOAD="$library${LD_PRELOAD:+:$LD_PRELOAD}"
exec "$@"
