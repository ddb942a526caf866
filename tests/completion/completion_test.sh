#!/usr/bin/env bash
# scrfix-cli's bash completion as bash loads it: registered for scrfix-cli,
# completing a command, an option, an option's value (after a space and
# after "="), and the files a command reads.
# Usage: completion_test.sh PATH/TO/scrfix-cli.bash
set -euo pipefail
script=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
touch a.scr B.SCR c.png d.tap e.zx0
mkdir screens

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The completions of the words given, the last one being completed, sorted
# on one line.
complete_words() {
    bash --norc --noprofile -c '
        source "$1"
        shift
        COMP_WORDS=("$@")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        _scrfix_cli
        printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "
    ' completion "$script" scrfix-cli "$@"
}

expect() {
    local wanted=$1 got
    shift
    got=$(complete_words "$@")
    [[ "$got" == "$wanted" ]] || fail "completing '$*': got '$got', wanted '$wanted'"
}

registered=$(bash --norc --noprofile -c 'source "$1"; complete -p scrfix-cli' completion "$script")
[[ "$registered" == "complete -F _scrfix_cli scrfix-cli" ]] || fail "registered as: $registered"

expect "png " pn
expect "from-png " fr
expect "info invert " in
expect "--palette " png a.scr --pa
expect "--in-place " optimize --in
expect "fuse " png a.scr --palette f
expect "fuse " png a.scr --palette = f
expect "fuse scrfix skoolkit wikipedia " png --palette =
expect "fuse " png --palette=f
expect "2 " png --scale 2
expect "B.SCR a.scr screens " png ""
expect "d.tap screens " extract ""
expect "c.png screens " from-png ""
expect "screens " png a.scr -d ""
expect "B.SCR a.scr c.png d.tap e.zx0 screens " png a.scr -o ""
expect "pack png " help p
echo "completion: command, option, value and files complete"
