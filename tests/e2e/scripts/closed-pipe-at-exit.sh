#!/usr/bin/env bash
# Output still buffered at the end of input and a reader that has gone: the
# last write fails, and that failure is reported with status 1. The input
# comes only after the reader has gone, so the write cannot come first.
set -u
fosk=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: > "$work/rules"
mkfifo "$work/in" "$work/out"
"$fosk" "$work/rules" < "$work/in" > "$work/out" 2> "$work/err" &
pid=$!
exec 4> "$work/in"
exec 3< "$work/out"
exec 3<&-
printf 'a b c\n' >&4
exec 4>&-
wait "$pid"
status=$?
fail=0
[ "$status" -eq 1 ] || { echo "status $status, expected 1"; fail=1; }
cmp -s "$work/err" <(printf '*** ERROR -- IO error on #<output-port stdout>\n') || { echo "stderr: $(cat -A "$work/err")"; fail=1; }
exit $fail
