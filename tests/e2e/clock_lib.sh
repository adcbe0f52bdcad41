# For the end-to-end tests that run programs under fake_clock.sh: the
# programs write their process ids into $work/clock-pids, and at the end of
# the test, once they have ended, what libfaketime kept for those ended by a
# signal is removed (see fake_clock.sh). A process id that is in use again
# by then belongs to someone else, and so does what bears it.
# The caller has made $work before sourcing this.
export FAKE_CLOCK_PIDS="$work/clock-pids"

# Whether any program of the test still runs.
clock_programs_run() {
    local pid
    for pid in $(cat "$FAKE_CLOCK_PIDS"); do kill -0 "$pid" 2>/dev/null && return 0; done
    return 1
}

remove_clock_leftovers() {
    [ -s "$FAKE_CLOCK_PIDS" ] || return 0
    local pid _
    for _ in $(seq 100); do # up to 5 s: a viewer ends its own children first
        clock_programs_run || break
        sleep 0.05
    done
    for pid in $(cat "$FAKE_CLOCK_PIDS"); do
        kill -0 "$pid" 2>/dev/null && continue
        rm -f "/dev/shm/faketime_shm_$pid" "/dev/shm/sem.faketime_sem_$pid"
    done
}
