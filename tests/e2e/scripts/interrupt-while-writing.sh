#!/usr/bin/env bash
# The interrupt key also ends a run that waits to write to a pipe that nobody
# reads, promptly, with its report.
set -u
fosk=$1
source "$(dirname "$0")/interrupts.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: > "$work/rules"
yes '(a long datum that fills the pipe with its answers before long)' | head -n 20000 > "$work/input"
mkfifo "$work/out"
exec 3<> "$work/out"  # a reader that never reads
"$fosk" "$work/rules" < "$work/input" > "$work/out" 2> "$work/err" &
pid=$!
wait_for_interrupt_handler "$pid" || exit 1
sleep 0.5
start=$(date +%s%N)
kill -INT "$pid"
for ((tries = 0; tries < 40 && $(kill -0 "$pid" 2> /dev/null; echo $?) == 0; tries++)); do sleep 0.05; done
kill -KILL "$pid" 2> /dev/null && echo "still running 2 s after the interrupt"
wait "$pid"
status=$?
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
exec 3>&-
fail=0
[ "$status" -eq 1 ] || { echo "status $status, expected 1"; fail=1; }
cmp -s "$work/err" <(printf '\n*** INTERRUPT\n') || { echo "stderr: $(cat -A "$work/err")"; fail=1; }
[ "$elapsed_ms" -lt 1000 ] || { echo "took ${elapsed_ms} ms to stop"; fail=1; }
exit $fail
