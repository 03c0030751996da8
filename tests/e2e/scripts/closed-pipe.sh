#!/usr/bin/env bash
# Standard output closed early by the reader of a pipe: the IO error report
# and status 1, not a silent kill.
set -u
fosk=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: > "$work/rules"
yes a | head -n 200000 > "$work/input"
"$fosk" "$work/rules" < "$work/input" 2> "$work/err" | head -c 10 > /dev/null
status=${PIPESTATUS[0]}
fail=0
[ "$status" -eq 1 ] || { echo "status $status, expected 1"; fail=1; }
cmp -s "$work/err" <(printf '*** ERROR -- IO error on #<output-port stdout>\n') || { echo "stderr: $(cat -A "$work/err")"; fail=1; }
exit $fail
