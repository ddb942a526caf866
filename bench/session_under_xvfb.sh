#!/usr/bin/env bash
# Measures the window program as a user runs it, on a real X server (Xvfb):
#   - start-up: from starting the process to its window being on screen;
#   - idle CPU: the CPU time the process uses in 5 seconds of waiting for input;
#   - served pointer movement, against the platform's floor: the program and
#     the bare Qt program bench/platform_floor, side by side on one server,
#     each given 400 movements across cells in turn, in 5 interleaved rounds;
#     the CPU time of every thread of each (from /proc/PID/task/*/schedstat,
#     in nanoseconds) over its movements, divided by the movements; and the
#     ratio of the two;
#   - peak memory: the resident peak (VmHWM) of a session that opens a screen
#     through the requester, edits a cell, saves and quits.
# Usage: session_under_xvfb.sh PATH/TO/scrfix PATH/TO/test_card PATH/TO/platform_floor
set -euo pipefail

program=$1
test_card=$2
floor=$3
# shellcheck source-path=SCRIPTDIR source=../scripts/xvfb-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/xvfb-session.sh"
now_ms() { echo $(($(date +%s%N) / 1000000)); }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# The CPU time of every thread of a process so far, in nanoseconds.
cpu_ns() {
    local total=0 ns rest
    for stat in /proc/"$1"/task/*/schedstat; do
        read -r ns rest <"$stat" || continue
        total=$((total + ns))
    done
    echo "$total"
}
wait_for_window() {
    local name=$1 start window=""
    start=$(now_ms)
    until window=$(xdotool search --name "$name" 2>/dev/null | head -n 1) && [[ -n "$window" ]]; do
        (($(now_ms) - start < 15000)) || fail "the window $name did not appear"
        sleep 0.005
    done
    echo "$window"
}

# Wide enough for both windows side by side.
start_xvfb 2700x1000x24
"$test_card" "$workdir/card.scr"

# Start-up: poll for the window every few milliseconds.
start=$(now_ms)
env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb "$program" >"$workdir/program.log" 2>&1 &
program_pid=$!
window=$(wait_for_window '^New window \( 0 \)$')
startup_ms=$(($(now_ms) - start))
env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb "$floor" 1550,118 >"$workdir/floor.log" 2>&1 &
floor_pid=$!
floor_window=$(wait_for_window '^Platform floor \( 0 \)$')

# Idle: nothing happens for 5 seconds.
sleep 1
ticks_before=$(cpu_ticks "$program_pid")
sleep 5
ticks_after=$(cpu_ticks "$program_pid")
idle_cpu_ms=$(((ticks_after - ticks_before) * 1000 / $(getconf CLK_TCK)))

# Movements over the colour pane (client x from 532; cell rows from y 60 down
# whatever the menu bar's height), each to another cell than the one before,
# 10 ms apart so that each is served on its own (Qt merges movements that
# arrive together). One xdotool process makes all the movements of a turn.
movements=400
rounds=5
moves_for() {
    local target=$1 k
    for ((k = 0; k < movements; k++)); do
        printf 'mousemove --window %s %d %d sleep 0.01 ' "$target" \
            $((540 + 16 * (k % 29) + 3 * (k / 29 % 4))) $((60 + 16 * (k / 29 % 18) + (k % 7)))
    done
}
# The CPU time one process spends on a turn of movements over its window.
turn_cpu_ns() {
    local pid=$1 target=$2 before after
    # shellcheck disable=SC2046  # the commands are words
    xdotool mousemove --window "$target" 600 100 sleep 0.2 mousemove --window "$target" 601 101 sleep 0.3
    before=$(cpu_ns "$pid")
    # shellcheck disable=SC2046
    xdotool $(moves_for "$target")
    sleep 0.3
    after=$(cpu_ns "$pid")
    echo $((after - before))
}
program_ns=0
floor_ns=0
for ((round = 0; round < rounds; round++)); do
    program_ns=$((program_ns + $(turn_cpu_ns "$program_pid" "$window")))
    floor_ns=$((floor_ns + $(turn_cpu_ns "$floor_pid" "$floor_window")))
done
program_move_us=$((program_ns / (rounds * movements) / 1000))
floor_move_us=$((floor_ns / (rounds * movements) / 1000))
kill "$floor_pid"
wait "$floor_pid" 2>/dev/null || true

# A session: open the test card through the requester, flip a cell, save, quit.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key ctrl+o
dialog=$(timeout 10 xdotool search --sync --name '^Please choose file to load$' | head -n 1) ||
    fail "the requester did not open"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.3
xdotool type --delay 5 "$workdir/card.scr"
xdotool key Return
sleep 0.5
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool mousemove --window "$window" 100 150 && sleep 0.1
xdotool mousemove --window "$window" 101 151 && sleep 0.1
xdotool click 1 && sleep 0.2
xdotool key ctrl+s && sleep 0.3
peak_kib=$(awk '/^VmHWM:/ { print $2 }' "/proc/$program_pid/status")
"$test_card" "$workdir/original.scr"
cmp -s "$workdir/original.scr" "$workdir/card.scr" && fail "the session did not save an edited screen"
xdotool key ctrl+q
for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
status=0
wait "$program_pid" || status=$?
[[ $status -eq 0 ]] || fail "exit code $status"

echo "start-up to window on screen: ${startup_ms} ms"
echo "CPU time over 5 idle seconds: ${idle_cpu_ms} ms"
echo "CPU time per served pointer movement ($rounds interleaved rounds of $movements):"
echo "  the program: ${program_move_us} us"
echo "  the platform's floor (bench/platform_floor): ${floor_move_us} us"
echo "  ratio: $(awk -v p="$program_ns" -v f="$floor_ns" 'BEGIN { printf "%.2f", p / f }')"
echo "peak resident memory of an open-edit-save session: $((peak_kib / 1024)) MiB (${peak_kib} KiB)"
