#!/usr/bin/env bash
# The command shell and the editor in a real terminal.
#  - With COMSPEC set to a script that records how it was started and
#    scribbles over the terminal: Alt-F10 runs it with -c and the editor
#    command, the schedule file is read again; Alt-F1 runs it with no
#    arguments and PROMPT and PS1 set; Ctrl-C and Ctrl-\ sent to the viewer
#    meanwhile do not end it; the screen comes back row for row.
#  - With /bin/sh and bash: the three-line prompt, Ctrl-C in the shell, and
#    EXIT typed as the prompt says; a resize while the shell runs is picked
#    up when the viewer comes back.
#   viewer_children.sh PATH_TO_TORV18
set -u
viewer=${1:?usage: viewer_children.sh PATH_TO_TORV18}
name=viewer-children
. "$(dirname "$0")/excursion_lib.sh"

write_config
write_example_schedule
cat >"$work/record.sh" <<'SCRIPT'
#!/bin/sh
n=$(($(cat count 2>/dev/null || echo 0) + 1))
echo "$n" >count
{
    echo "arguments $#"
    for a in "$@"; do echo "[$a]"; done
    echo "PROMPT [$PROMPT]"
    echo "PS1 [$PS1]"
} >"run$n"
printf '\033[H\033[2Jthe child has the terminal\n'
kill -INT "$PPID"
kill -QUIT "$PPID"
if [ "$1" = -c ]; then
    # The "editor" adds a station that is on the air to the schedule file.
    sed -i '$d' ASIA.LOG
    printf 'Added Station\r\n7100   %40sE\r\n~\r\n=End=\r\n' '' >>ASIA.LOG
fi
sleep 0.2
SCRIPT
chmod +x "$work/record.sh"

start_viewer "COMSPEC=$work/record.sh"
before=$(inside)
keys M-F1
wait_for_file "$work/run1"
wait_for_row 3 "Radio Example         - 9535  11720"
[ "$(inside)" = "$before" ] || fail "the screen did not come back row for row after the shell"
expected_prompt="PROMPT [Type EXIT to return to TORV\$_     ▀▀▀▀\$_\$p\$g]"
[ "$(sed -n 1p "$work/run1")" = "arguments 0" ] || fail "the shell was given arguments"
[ "$(sed -n 2p "$work/run1")" = "$expected_prompt" ] || fail "PROMPT: $(cat "$work/run1")"
[ "$(sed -n '3,5p' "$work/run1")" = "PS1 [Type EXIT to return to TORV
     ▀▀▀▀
\${PWD}>]" ] || fail "PS1: $(cat "$work/run1")"
[ -z "$(cat "$work/status" 2>/dev/null)" ] || fail "SIGINT or SIGQUIT ended the viewer"

settle
keys M-F10
wait_for_row 4 "Added Station         - 7100"
[ "$(sed -n '1,3p' "$work/run2")" = "arguments 2
[-c]
[vi ASIA.LOG +1 ]" ] || fail "the editor command: $(cat "$work/run2")"
[ "$(sed -n 4p "$work/run2")" = "$expected_prompt" ] || fail "PROMPT is not passed to the editor"
[ "$(row 1)" = "$(sed -n 1p <<<"$before")" ] || fail "the frame is not back after the editor"
end_viewer

# Waits until a shell prompt ("...>", "...#" or "...$") stands on the screen.
wait_for_prompt() {
    for _ in $(seq 200); do
        screen | grep -qE '[>#$] ?$' && return 0
        sleep 0.05
    done
    fail "no shell prompt"
}

# Real shells: the prompt, Ctrl-C, EXIT.
for shell in /bin/sh /bin/bash; do
    [ -x "$shell" ] || continue
    start_viewer "COMSPEC=$shell" "HOME=$work"
    before=$(inside)
    keys M-F1
    wait_for_prompt
    # Also in bash, whose system-wide startup file (/etc/bash.bashrc on
    # Debian) sets a PS1 of its own.
    screen | grep -qxF "Type EXIT to return to TORV" || fail "the prompt's first line in $shell"
    screen | grep -qxF "     ▀▀▀▀" || fail "the prompt's second line in $shell"
    screen | grep -qxF "$work>" || fail "the prompt's third line in $shell"
    keys C-c
    sleep 0.3
    [ -z "$(cat "$work/status" 2>/dev/null)" ] || fail "Ctrl-C in $shell ended the viewer"
    keys EXIT Enter
    wait_for_row 3 "Radio Example         - 9535  11720"
    [ "$(inside)" = "$before" ] || fail "the screen did not come back after EXIT in $shell"
    end_viewer
done

# A resize while the shell runs: the viewer draws for the size it comes back to.
start_viewer "COMSPEC=/bin/sh" "HOME=$work"
keys M-F1
wait_for_text "Type EXIT to return to TORV"
tmx resize-window -t "s$session" -x 70 -y 20
sleep 0.3
keys EXIT Enter
wait_for_text "needs a terminal of at least 80 x 25"
tmx resize-window -t "s$session" -x 90 -y 30
wait_for_row 3 "Radio Example         - 9535  11720"
settle
keys M-F1
wait_for_text "Type EXIT to return to TORV"
tmx resize-window -t "s$session" -x 80 -y 25
sleep 0.3
keys EXIT Enter
wait_for_row 3 "Radio Example         - 9535  11720"
[ "$(inside)" = "$before" ] || fail "the screen is not whole after a resize during the shell"
end_viewer
echo "ok"
