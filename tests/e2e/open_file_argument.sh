#!/usr/bin/env bash
# Usage: open_file_argument.sh PATH/TO/scrfix [--session-bus]
#
# Starts the program as a file manager does, `scrfix FILE`, on its own Xvfb
# server with a 1280 x 720 screen and an empty home folder, and checks what
# the desktop sees: the window's class (WM_CLASS), its place (moved left so
# that all of it is on the screen, at its own size), and that the open
# requester and the message box belong to it (WM_TRANSIENT_FOR). Moves the
# pointer over the colour pane and reads the window title, which names the
# file; opens the requester and cancels it; quits with Ctrl+Q. The program
# must end by itself with exit code 0 and leave the home folder empty.
#
# Without --session-bus there is no session bus, as in a plain X session or
# over ssh: the program must not have D-Bus launch one (a dbus-launch of the
# test's own, first on PATH, notes any call). With --session-bus a bus of the
# test's own runs and is named in DBUS_SESSION_BUS_ADDRESS.
set -euo pipefail

program=$1
with_session_bus=false
[[ "${2:-}" != --session-bus ]] || with_session_bus=true
# shellcheck source-path=SCRIPTDIR source=../../scripts/xvfb-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb-session.sh"
start_xvfb 1280x720x24

mkdir "$workdir/home" "$workdir/my screens" "$workdir/bin"
mkdir -m 700 "$workdir/runtime"
# A blank bitmap under attribute 71 (bright, paper 0, ink 7) in every cell.
screen="$workdir/my screens/title.scr"
{
    head -c 6144 /dev/zero
    head -c 768 /dev/zero | tr '\0' '\107'
} >"$screen"

# D-Bus runs dbus-launch from /usr/bin, then from PATH, to start a bus.
cat >"$workdir/bin/dbus-launch" <<EOF
#!/bin/sh
echo "\$*" >>"$workdir/autolaunched"
exit 1
EOF
chmod +x "$workdir/bin/dbus-launch"

bus=()
if $with_session_bus; then
    mkdir "$workdir/bus-home"
    HOME="$workdir/bus-home" dbus-daemon --session --nofork --nopidfile \
        --address="unix:path=$workdir/bus" >"$workdir/bus.log" 2>&1 &
    poll_until 10 test -S "$workdir/bus" || fail "the session bus did not start: $(cat "$workdir/bus.log")"
    bus=("DBUS_SESSION_BUS_ADDRESS=unix:path=$workdir/bus")
fi

env -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME \
    -u DBUS_SESSION_BUS_ADDRESS "${bus[@]}" PATH="$workdir/bin:$PATH" \
    QT_QPA_PLATFORM=xcb HOME="$workdir/home" XDG_RUNTIME_DIR="$workdir/runtime" \
    "$program" "$screen" >"$workdir/program.log" 2>&1 &
program_pid=$!

window=$(visible_window '^New window \( 0 \)$') ||
    fail "the window did not appear: $(cat "$workdir/program.log")"
window_hex=$(printf '0x%x' "$window")

class=$(xprop -id "$window" WM_CLASS)
[[ "$class" == 'WM_CLASS(STRING) = "scrfix", "io.github.scrfix.scrfix"' ]] ||
    fail "unexpected window class: $class"
# At 381, 118 the window would reach x 1454: it moves left to end at 1280.
geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left|Width|Height/ { print $NF }' | xargs)
[[ "$geometry" == "207 118 1073 510" ]] ||
    fail "the window is not all on the screen at its own size (x y width height): $geometry"
echo "window: $class, at and of $geometry"

# transient_parent WINDOW: the window WINDOW belongs to, in hexadecimal.
transient_parent() {
    xprop -id "$1" WM_TRANSIENT_FOR | awk '{ print $NF }'
}

# The colour pane starts at x 530 inside a 2-pixel edge: x 600 is pane pixel
# 68, cell column 4. The row depends on the menu bar's height, so it is read
# back instead of assumed.
title=$(title_after_moving_to "$window" 600 150)
expected_end=" file:$screen"
[[ "$title" =~ ^x:4\ y:[0-9]+\ attribute:01:000:111\ file: && "$title" == *"$expected_end" ]] ||
    fail "unexpected title '$title'"
echo "title: $title"

# No window manager runs here: each window gets the input focus from the
# test, which waits until the X server has given it before typing.
focus_window "$window"
xdotool key ctrl+o
requester=$(visible_window '^Please choose file to load$') ||
    fail "the open requester did not appear; $(windows_on_screen)"
[[ "$(transient_parent "$requester")" == "$window_hex" ]] ||
    fail "the requester belongs to $(transient_parent "$requester"), not to the window $window_hex"
focus_window "$requester"
xdotool key Escape
box=$(visible_window '^Information$') ||
    fail "the cancelled requester was not reported; $(windows_on_screen)"
[[ "$(transient_parent "$box")" == "$window_hex" ]] ||
    fail "the message box belongs to $(transient_parent "$box"), not to the window $window_hex"
focus_window "$box"
xdotool key Return
wait_until_closed "$box"

focus_window "$window"
quit_and_expect_exit_code_0 "$program_pid"
left=$(find "$workdir/home" -mindepth 1)
[[ -z "$left" ]] || fail "the session left files in the home folder: $left"
[[ ! -e "$workdir/autolaunched" ]] ||
    fail "D-Bus was asked to launch a session bus: dbus-launch $(cat "$workdir/autolaunched")"
echo "ended with exit code 0, the home folder still empty, no session bus launched"
