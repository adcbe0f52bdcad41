#!/usr/bin/env bash
# Runs a program with its clock starting at a given local time and running on,
# through libfaketime's preload. Each program started under it (a child too)
# starts its own clock at that time.
#
# The library keeps a semaphore and a shared-memory segment named by the
# process id of the program it starts with (here ours: the program takes
# this process over), which its children share, and removes them when that
# program ends normally. A program ended by a signal (a test closing its
# terminal, killing it) leaves them behind, and a later program that gets
# the same process id would refuse to start ("shm_open failed: File
# exists"). Whatever bears this process id now is such a leftover, so it
# goes first. The faketime wrapper is not used: it keeps a pair of its own
# named the same way. A test that names a file in FAKE_CLOCK_PIDS gets each
# process id written there, so that it can remove what its programs left
# (clock_lib.sh).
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
rm -f "/dev/shm/faketime_shm_$$" "/dev/shm/sem.faketime_sem_$$"
[ -z "${FAKE_CLOCK_PIDS:-}" ] || echo "$$" >>"$FAKE_CLOCK_PIDS"
export FAKETIME="@$start"
export LD_PRELOAD="$library${LD_PRELOAD:+:$LD_PRELOAD}"
exec "$@"
