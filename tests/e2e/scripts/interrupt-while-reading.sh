#!/usr/bin/env bash
# The interrupt key also ends a run that waits for input at the prompt.
set -u
fosk=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: > "$work/rules"
mkfifo "$work/in"
"$fosk" "$work/rules" < "$work/in" > "$work/out" 2> "$work/err" &
pid=$!
exec 3> "$work/in"
printf 'a\n' >&3
sleep 0.3
kill -INT "$pid"
wait "$pid"
status=$?
exec 3>&-
fail=0
[ "$status" -eq 1 ] || { echo "status $status, expected 1"; fail=1; }
[ "$(cat "$work/out")" = "$(printf 'fosk> a\nfosk> ')" ] || { echo "stdout: $(cat -A "$work/out")"; fail=1; }
cmp -s "$work/err" <(printf '\n*** INTERRUPT\n') || { echo "stderr: $(cat -A "$work/err")"; fail=1; }
exit $fail
