#!/usr/bin/env bash
# A term that grows without end under a memory limit ends with the heap
# overflow report; the results written before it stay in the output file.
set -u
fosk=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '(g X) (g (s X))\n' > "$work/rules"
printf 'a\n(g z)\n' > "$work/input"
( ulimit -v 200000; exec "$fosk" "$work/rules" < "$work/input" > "$work/out" 2> "$work/err" )
status=$?
fail=0
[ "$status" -eq 1 ] || { echo "status $status, expected 1"; fail=1; }
[ "$(cat "$work/out")" = "$(printf 'fosk> a\nfosk> ')" ] || { echo "stdout: $(cat -A "$work/out" | head -c 300)"; fail=1; }
cmp -s "$work/err" <(printf '*** ERROR -- Heap overflow\n') || { echo "stderr: $(cat -A "$work/err" | head -c 300)"; fail=1; }
exit $fail
