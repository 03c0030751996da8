#!/usr/bin/env bash
# Output still buffered at the end of input and a reader that has gone: the
# last write fails, and that failure is reported with status 1.
set -u
fosk=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: > "$work/rules"
printf 'a b c\n' > "$work/input"
mkfifo "$work/out"
( exec 3< "$work/out"; exec 3<&- ) &
"$fosk" "$work/rules" < "$work/input" > "$work/out" 2> "$work/err"
status=$?
wait
fail=0
[ "$status" -eq 1 ] || { echo "status $status, expected 1"; fail=1; }
cmp -s "$work/err" <(printf '*** ERROR -- IO error on #<output-port stdout>\n') || { echo "stderr: $(cat -A "$work/err")"; fail=1; }
exit $fail
