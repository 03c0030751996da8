#!/usr/bin/env bash
# The interrupt key also ends a run that waits for input: at the prompt, or
# to open a rule file that is a FIFO with no writer yet.
set -u
fosk=$1
source "$(dirname "$0")/interrupts.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
shows() { [ "$(cat "$work/out")" = "$(printf "$1")" ]; }
# Interrupts the run of that name after a while and checks how it ended.
interrupt() {
  local name=$1 pid=$2 expected_out=$3 status
  wait_for_interrupt_handler "$pid" || fail=1
  wait_until shows "$expected_out"
  sleep 0.3
  kill -INT "$pid"
  wait "$pid"
  status=$?
  [ "$status" -eq 1 ] || { echo "$name: status $status, expected 1"; fail=1; }
  shows "$expected_out" || { echo "$name: stdout: $(cat -A "$work/out")"; fail=1; }
  cmp -s "$work/err" <(printf '\n*** INTERRUPT\n') || { echo "$name: stderr: $(cat -A "$work/err")"; fail=1; }
}

: > "$work/rules"
mkfifo "$work/in"
"$fosk" "$work/rules" < "$work/in" > "$work/out" 2> "$work/err" &
pid=$!
exec 3> "$work/in"
printf 'a\n' >&3
interrupt "at the prompt" "$pid" 'fosk> a\nfosk> '
exec 3>&-

mkfifo "$work/fifo-rules"
"$fosk" "$work/fifo-rules" < /dev/null > "$work/out" 2> "$work/err" &
interrupt "opening the rule file" $! ''
exit $fail
