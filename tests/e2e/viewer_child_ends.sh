#!/usr/bin/env bash
# However a child program ends, the viewer goes on; however the viewer ends,
# no child program goes on without it.
#  - The shell or the editor killed from outside (by SIGKILL, stopped and
#    then killed, by a hang-up, or while a job of the shell holds the
#    terminal), with the viewer started by the terminal itself (exec) and
#    from an interactive bash: the viewer has the terminal again, redraws,
#    answers keys and ends normally with Esc. Ctrl-Z in the editor does not
#    leave it stopped for good.
#  - A terminal that can give no key (the viewer left in the background of
#    it, where every read fails): the viewer ends instead of reading in a
#    loop.
#  - A print command, the shell and the editor still running when the viewer
#    is ended by SIGTERM or by closing its terminal: none of them remains.
#  - An editor that the interpreter cannot find or run: the viewer's own
#    message, a key, and the key loop; a shell that ends with such a status
#    is no failure.
#   viewer_child_ends.sh PATH_TO_TORV18
set -u
viewer=${1:?usage: viewer_child_ends.sh PATH_TO_TORV18}
name=viewer-child-ends
. "$(dirname "$0")/excursion_lib.sh"

write_config
write_example_schedule
mkdir "$work/bin"
# The "editor" waits, so that it can be killed while it runs; or, while
# the file quick exists, only a moment.
printf '#!/bin/sh\n[ -e quick ] && { sleep 1.5; exit 0; }\nexec sleep 47.%s\n' "$$" >"$work/bin/vi"
chmod +x "$work/bin/vi"
marker="47.$$" # in the command line of every long child of this test
# Whether a long child of this test runs (not the tmux server, whose command
# line may hold the marker too); and ending them all.
long_child_runs() { pgrep -f "^(/bin/sh -c )?sleep $marker" >/dev/null; }
end_long_children() { pkill -f "^(/bin/sh -c )?sleep $marker"; }
page="Radio Example         - 9535  11720"

# Starts a session running the shell command $1; waits for the first page
# unless $2 says otherwise.
start_in_session() {
    if [ "$session" -gt 0 ]; then tmx kill-session -t "s$session" >/dev/null 2>&1; fi
    session=$((session + 1))
    rm -f "$work/status"
    # The server stays when its last session goes (a session is killed to
    # close the viewer's terminal), so that the next session never meets a
    # server on its way out; the end of the test stops it.
    tmx start-server \; set -g exit-empty off \; set -g remain-on-exit on \; \
        new-session -d -x 80 -y 25 -s "s$session" "$1"
    [ "${2:-}" = no-page ] && return
    wait_for_row 3 "$page"
    settle
}

clock="env TZ=UTC PATH='$work/bin:$PATH' HOME='$work' '$fake_clock' '2024-03-15 13:30:05'"
# The viewer as the terminal's own program, with the interpreter $1.
start_by_exec() {
    start_in_session "cd '$work' && exec env COMSPEC=$1 $clock '$viewer'"
}
# The viewer typed into an interactive bash, with the interpreter $1; bash
# says how it ended, and keeps no history (a file written into the folder
# as the test removes it).
start_from_bash() {
    start_in_session "cd '$work' && exec env -i PATH='$PATH' HOME='$work' FAKE_CLOCK_PIDS='$FAKE_CLOCK_PIDS' HISTFILE= TERM=tmux-256color LANG=C.UTF-8 PS1='\$ ' bash --norc --noprofile -i" no-page
    wait_for_row 1 '$'
    tmx send-keys -t "s$session" -l "COMSPEC=$1 $clock '$viewer'; echo \"viewer status \$?\""
    tmx send-keys -t "s$session" Enter
    wait_for_row 3 "$page"
    settle
}

pane_pid() { tmx display -p -t "s$session" '#{pane_pid}'; }
# The viewer's process: the pane's, or the bash's child.
viewer_pid() {
    local pid
    pid=$(pane_pid)
    if [ "$(cat "/proc/$pid/comm")" = TORV18 ]; then echo "$pid"; else pgrep -P "$pid" -x TORV18; fi
}
child_of() { pgrep -P "$1" | head -1; }
childless() { [ -z "$(child_of "$1")" ]; }

# Waits until the process $1 is gone (or a zombie nobody collects).
ended() { [ ! -e "/proc/$1" ] || grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null; }
wait_ended() { wait_until "$2" ended "$1"; }

# Whether the viewer has ended: its pane is dead, or the bash that started it
# says so.
viewer_ended() { # how the viewer was started
    if [ "$1" = exec ]; then pane_dead; else screen_holds "viewer status"; fi
}

# Sends Esc until the viewer has ended, or fails with the message.
escape_until_ended() { # how the viewer was started, the failure message
    escape_until viewer_ended "$1" || fail "$2"
}

# The viewer answers keys and ends with Esc and status 0: F3 names a file
# that is missing, so its message stands until a key.
check_answers_and_ends() { # how the viewer was started, what happened
    settle
    keys F3
    wait_for_row 24 "File F3.LOG  Not found....."
    keys x
    wait_for_row 24 "hours UTC"
    settle
    escape_until_ended "$1" "$2: the viewer did not end with Esc"
    if [ "$1" = exec ]; then
        [ "$(tmx display -p -t "s$session" '#{pane_dead_status}')" = 0 ] ||
            fail "$2: the viewer ended with $(tmx display -p -t "s$session" '#{pane_dead_status}#{?pane_dead_signal, by signal #{pane_dead_signal},}'), not 0"
    else
        wait_for_text "viewer status 0"
    fi
}
# The pane's program has ended and tmux has its status (the pane may be
# dead a moment before the status is known). tmux built with libutempter
# misses the SIGCHLD of a program that ends while utempter's helper runs
# (it does as the pane's terminal closes), and the program then waits
# uncollected: a pane dead without a status has this test's server told
# again.
pane_dead() {
    local state
    state=$(tmx display -p -t "s$session" '#{pane_dead}:#{pane_dead_status}#{pane_dead_signal}')
    [ "$state" = "1:" ] && kill -CHLD "$(tmx display -p '#{pid}')"
    [ "${state#1:}" != "$state" ] && [ -n "${state#1:}" ]
}

# A child ended from outside: the start, the interpreter, the key that
# starts the child, what the child does first, how it is ended.
for case in \
    "exec /bin/sh M-F1 prompt KILL" \
    "exec /bin/sh M-F1 prompt STOP,KILL" \
    "exec /bin/bash M-F1 prompt HUP" \
    "exec /bin/sh M-F1 job KILL" \
    "exec /bin/sh M-F10 editor KILL" \
    "bash /bin/bash M-F1 prompt KILL" \
    "bash /bin/sh M-F1 prompt STOP,KILL" \
    "bash /bin/bash M-F1 job KILL" \
    "bash /bin/sh M-F10 editor KILL"; do
    read -r start interpreter key first signals <<<"$case"
    [ -x "$interpreter" ] || continue
    if [ "$start" = exec ]; then start_by_exec "$interpreter"; else start_from_bash "$interpreter"; fi
    vpid=$(viewer_pid)
    [ -n "$vpid" ] || fail "$case: no viewer process"
    keys "$key"
    if [ "$first" = editor ]; then
        wait_until "$case: the editor never started" long_child_runs
    else
        wait_for_text "Type EXIT to return to TORV"
        if [ "$first" = job ]; then
            # The shell's job takes the terminal's foreground for itself.
            tmx send-keys -t "s$session" -l "sleep $marker"
            tmx send-keys -t "s$session" Enter
            wait_until "$case: the job never started" long_child_runs
        fi
    fi
    child=$(child_of "$vpid")
    [ -n "$child" ] || fail "$case: no child of the viewer"
    for signal in ${signals//,/ }; do
        kill "-$signal" "$child"
        sleep 0.2
    done
    wait_until "$case: the child is still there" childless "$vpid"
    wait_for_row 3 "$page"
    check_answers_and_ends "$start" "$case"
    end_long_children
done

# Ctrl-Z in the editor: it goes on (the viewer has no jobs to switch to),
# and when it ends the viewer is back.
touch "$work/quick"
start_by_exec /bin/sh
vpid=$(viewer_pid)
keys M-F10
sleep 0.5
keys C-z
wait_until "Ctrl-Z in the editor: it never ended" childless "$vpid"
wait_for_row 3 "$page"
check_answers_and_ends exec "Ctrl-Z in the editor"
rm "$work/quick"

# A terminal of which the viewer is left in the background, with the
# terminal's stop signals ignored: every read fails at once.
start_in_session "cd '$work' && exec sh -c \"trap '' TTIN TTOU; set -m; ($clock '$viewer'; echo \\\$? >status) & wait; sleep 60\""
keys x
wait_for_file "$work/status"
[ "$(cat "$work/status")" = 1 ] || fail "a terminal that gives no key: status $(cat "$work/status"), not 1"
screen | grep -qF "the terminal has gone" || fail "a terminal that gives no key: no word of it"

# Children still running when the viewer is ended: the print command, the
# shell and the editor; by SIGTERM, or by closing the terminal.
for case in "printer TERM" "printer close" "shell TERM" "shell close" "editor TERM" "editor close"; do
    read -r kind how <<<"$case"
    start_in_session "cd '$work' && exec env COMSPEC=/bin/sh 'TORV_PRINTER=|sleep $marker' $clock '$viewer'"
    vpid=$(viewer_pid)
    case $kind in
    printer)
        keys Tab
        wait_for_row 24 " Printing......"
        ;;
    shell)
        keys M-F1
        wait_for_text "Type EXIT to return to TORV"
        ;;
    editor) keys M-F10 ;;
    esac
    child=""
    for _ in $(seq 100); do
        child=$(child_of "$vpid") && [ -n "$child" ] && break
        sleep 0.05
    done
    [ -n "$child" ] || fail "$case: no child of the viewer"
    if [ "$kind" != shell ]; then
        wait_until "$case: the child never started" long_child_runs
    fi
    if [ "$how" = TERM ]; then kill -TERM "$vpid"; else tmx kill-session -t "s$session"; fi
    wait_ended "$vpid" "$case: the viewer did not end"
    sleep 0.2
    ! long_child_runs || fail "$case: the print command or editor still runs"
    ended "$child" || fail "$case: the child $child still runs"
    end_long_children
done

# An editor that the interpreter cannot find (127) or run (126): the
# viewer's message, a key, and the key loop; the file is not read again.
printf 'not a program\n' >"$work/bin/notrun"
for editor in "no-such-editor-here" "$work/bin/notrun"; do
    sed "15s|.*|$editor  editor|" "$work/CONFIG.TRV" >"$work/CONFIG.NEW"
    mv "$work/CONFIG.NEW" "$work/CONFIG.TRV"
    start_by_exec /bin/sh
    keys M-F10
    wait_for_row 24 "Editor File '$editor 'or File COMMAND.COM Not found....."
    row_holds 3 "$page" || fail "the page is not back under the message"
    settle
    keys x
    wait_for_row 24 "hours UTC"
    settle
    escape_until_ended exec "the viewer did not end after the editor's message"
done
# A shell whose last command was not found: no message.
start_by_exec /bin/sh
keys M-F1
wait_for_text "Type EXIT to return to TORV"
tmx send-keys -t "s$session" -l "exit 127"
tmx send-keys -t "s$session" Enter
wait_for_row 3 "$page"
sleep 0.5
row_holds 24 "hours UTC" || fail "a shell ending with status 127 gave a message"
echo "ok"
