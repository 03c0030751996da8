#!/usr/bin/env bash
# A rule file of a hundred thousand rules, all for the same head, of which
# only the last matches: each expression tries every one of them in file
# order.
set -u
fosk=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
turns=200
{ seq 1 99999 | sed 's/.*/(f &) (wrong &)/'; printf '(f a) (right a)\n'; } > "$work/rules"
yes '(f a)' | head -n "$turns" > "$work/input"
{ yes 'fosk> (right a)' | head -n "$turns"; printf 'fosk> '; } > "$work/expected"
"$fosk" "$work/rules" < "$work/input" > "$work/out" 2> "$work/err"
status=$?
fail=0
[ "$status" -eq 0 ] || { echo "status $status, expected 0"; fail=1; }
[ ! -s "$work/err" ] || { echo "stderr: $(head -c 300 "$work/err")"; fail=1; }
cmp -s "$work/out" "$work/expected" || { echo "stdout differs: $(head -c 100 "$work/out")"; fail=1; }
exit $fail
