#!/usr/bin/env bash
# A rule file of a hundred thousand rules, all for the same head, of which
# only the last matches: each expression tries every one of them in file
# order.
set -u
fosk=$1
source "$(dirname "$0")/clean_run.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
turns=200
{ seq 1 99999 | sed 's/.*/(f &) (wrong &)/'; printf '(f a) (right a)\n'; } > "$work/rules"
yes '(f a)' | head -n "$turns" > "$work/input"
{ yes 'fosk> (right a)' | head -n "$turns"; printf 'fosk> '; } > "$work/expected"
"$fosk" "$work/rules" < "$work/input" > "$work/out" 2> "$work/err"
status=$?
fail=0
check_clean_run "" "$status"
exit $fail
