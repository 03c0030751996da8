#!/usr/bin/env bash
# The interrupt key stops a reduction that never ends, promptly, with its report.
set -u
fosk=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'a a\n' > "$work/rules"
printf 'b\na\n' > "$work/input"
"$fosk" "$work/rules" < "$work/input" > "$work/out" 2> "$work/err" &
pid=$!
sleep 0.5
start=$(date +%s%N)
kill -INT "$pid"
wait "$pid"
status=$?
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
fail=0
[ "$status" -eq 1 ] || { echo "status $status, expected 1"; fail=1; }
[ "$(cat "$work/out")" = "$(printf 'fosk> b\nfosk> ')" ] || { echo "stdout: $(cat -A "$work/out")"; fail=1; }
cmp -s "$work/err" <(printf '\n*** INTERRUPT\n') || { echo "stderr: $(cat -A "$work/err")"; fail=1; }
[ "$elapsed_ms" -lt 200 ] || { echo "took ${elapsed_ms} ms to stop"; fail=1; }
exit $fail
