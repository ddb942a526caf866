# shellcheck shell=bash
# Sourced by the scripts that run the program on an X server of their own
# (Xvfb): the end-to-end test, the session benchmark and the screenshot.
#
# On sourcing, `workdir` becomes a scratch folder: a fresh one from mktemp,
# or, when the script set `workdir` beforehand, that folder made empty. On
# exit, for whatever reason, every background job the script started and
# has not waited for is ended, and waited for (an X server still shutting
# down could disturb the next one given its display number), and the scratch
# folder is removed.
#
#   start_xvfb GEOMETRY  starts Xvfb with one screen of GEOMETRY (such as
#                        1600x900x24) on a free display, logging to
#                        $workdir/xvfb.log, exports DISPLAY and returns once
#                        a client can connect to it.
#   fail MESSAGE...      reports the failure on standard error, exits with 1.
#   poll_until SECONDS COMMAND...
#                        runs COMMAND every 20 ms until it succeeds (status 0)
#                        or SECONDS have passed (status 1).
#   visible_window NAME  waits up to 30 seconds for a mapped window whose name
#                        matches the regular expression NAME, and prints its
#                        id; status 1 if none came. (A search that meets a
#                        window being destroyed fails; it is simply repeated.)
#   windows_on_screen    prints the names of the mapped windows and which one
#                        has the focus, for failure messages.
#   focus_window WINDOW  gives WINDOW the input focus and waits until the X
#                        server reports that it has it (keys pressed next go
#                        to it); fails after 10 seconds.
#   wait_until_closed WINDOW
#                        waits until WINDOW is no longer on the screen;
#                        fails after 10 seconds.
#   quit_and_expect_exit_code_0 PID
#                        presses Ctrl+Q (the program's window must have the
#                        focus) and fails unless the program PID, started by
#                        the script, ends within 10 seconds with exit code 0;
#                        the failure shows $workdir/program.log.
#   title_after_moving_to WINDOW X Y
#                        moves the pointer onto (X, Y) of WINDOW, and on
#                        between it and (X + 1, Y + 1) (the first movement
#                        onto a pane only enters it, and X may merge
#                        movements), until the program has written a read-out
#                        into the window's title, and prints the title; or
#                        whatever the title is after 10 seconds.

if [[ -n "${workdir:-}" ]]; then
    rm -rf "$workdir"
    mkdir -p "$workdir"
else
    workdir=$(mktemp -d)
fi

end_session() {
    local pids pid deadline=$((SECONDS + 10))
    pids=$(jobs -p)
    # shellcheck disable=SC2086  # one process id a word
    [[ -z "$pids" ]] || kill $pids 2>/dev/null || true
    for pid in $pids; do
        # Until it has ended: gone, or a zombie waiting to be waited for.
        while [[ "$(ps -o stat= -p "$pid")" == [^Z]* ]] && ((SECONDS < deadline)); do
            sleep 0.02
        done
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$workdir"
}
trap end_session EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

start_xvfb() {
    local display_fd display_number
    # Xvfb picks a free display number and writes it to the given descriptor.
    exec {display_fd}<> <(:)
    # -noreset: the server does not start afresh, refusing connections for a
    # while, whenever its last client leaves (the first check below is one).
    Xvfb -displayfd "$display_fd" -screen 0 "$1" -nolisten tcp -noreset >"$workdir/xvfb.log" 2>&1 &
    read -r -t 15 display_number <&"$display_fd" || fail "Xvfb did not start"
    exec {display_fd}<&-
    export DISPLAY=":$display_number"
    poll_until 15 eval 'xdpyinfo >/dev/null 2>&1' ||
        fail "Xvfb on $DISPLAY takes no connection: $(cat "$workdir/xvfb.log")"
}

poll_until() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.02
    done
}

first_visible_window() {
    local found
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [[ -n "$found" ]] && echo "$found"
}

visible_window() {
    poll_until 30 first_visible_window "$1"
}

windows_on_screen() {
    local window names=()
    for window in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        names+=("$window '$(xdotool getwindowname "$window")'")
    done
    echo "windows: ${names[*]:-none}; focus: $(xdotool getwindowfocus 2>/dev/null)"
}

has_focus() {
    [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$1" ]]
}

focus_window() {
    local window=$1
    # Asked again on every try: the program itself may move the focus while
    # its windows come and go.
    poll_until 10 eval "xdotool windowfocus '$window' 2>/dev/null; has_focus '$window'" ||
        fail "window $window did not get the input focus"
}

window_closed() {
    ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

wait_until_closed() {
    poll_until 10 window_closed "$1" || fail "the window $1 did not close"
}

title_after_moving_to() {
    local window=$1 x=$2 y=$3 title="" deadline=$((SECONDS + 10)) step=0
    while ((SECONDS < deadline)); do
        xdotool mousemove --window "$window" $((x + step)) $((y + step))
        step=$((1 - step))
        title=$(xdotool getwindowname "$window")
        [[ "$title" == x:* ]] && break
        sleep 0.02
    done
    echo "$title"
}

program_ended() {
    ! kill -0 "$1" 2>/dev/null
}

quit_and_expect_exit_code_0() {
    local pid=$1 status=0
    xdotool key ctrl+q
    poll_until 10 program_ended "$pid" || fail "the program did not end after Ctrl+Q"
    wait "$pid" || status=$?
    [[ $status -eq 0 ]] || fail "exit code $status: $(cat "$workdir/program.log")"
}
