#!/usr/bin/env bash
# The interrupt key stops a reduction that never ends, promptly, with its
# report: one that runs in constant memory, and one whose term has grown to
# hundreds of megabytes by then.
set -u
fosk=$1
source "$(dirname "$0")/interrupts.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
now_us() { echo "${EPOCHREALTIME/./}"; }
# The case's name, its rules, and how long it runs before the interrupt. The
# time counted is until the report is there: ending a process of hundreds of
# megabytes takes the system a while of its own.
check() {
  local name=$1 rules=$2 running=$3 status start elapsed_ms
  printf '%s\n' "$rules" > "$work/rules"
  "$fosk" "$work/rules" < "$work/input" > "$work/out" 2> "$work/err" &
  local pid=$!
  wait_for_interrupt_handler "$pid" || fail=1
  sleep "$running"
  start=$(now_us)
  kill -INT "$pid"
  while [ ! -s "$work/err" ] && [ $(( $(now_us) - start )) -lt 2000000 ]; do :; done
  elapsed_ms=$(( ($(now_us) - start) / 1000 ))
  wait "$pid"
  status=$?
  [ "$status" -eq 1 ] || { echo "$name: status $status, expected 1"; fail=1; }
  [ "$(cat "$work/out")" = "$(printf 'fosk> b\nfosk> ')" ] || { echo "$name: stdout: $(cat -A "$work/out")"; fail=1; }
  cmp -s "$work/err" <(printf '\n*** INTERRUPT\n') || { echo "$name: stderr: $(cat -A "$work/err")"; fail=1; }
  [ "$elapsed_ms" -lt 1000 ] || { echo "$name: took ${elapsed_ms} ms to report"; fail=1; }
}
printf 'b\na\n' > "$work/input"
check "constant size" 'a a' 0.5
printf 'b\n(g z)\n' > "$work/input"
check "growing term" '(g X) (g (s X))' 3
exit $fail
