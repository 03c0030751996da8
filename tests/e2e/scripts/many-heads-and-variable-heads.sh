#!/usr/bin/env bash
# Forty thousand rules with distinct heads and forty thousand with a variable
# head: the rules that apply to every head are kept once, not once per head,
# so the file loads in little memory and the rules still apply in file order.
set -u
fosk=$1
source "$(dirname "$0")/clean_run.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{ seq 0 39999 | sed 's/.*/(h& X) (r& X)/'; seq 0 39999 | sed 's/.*/(X k&) (q X)/'; } > "$work/rules"
printf '(h39999 k39999) (zz k5)\n' > "$work/input"
printf 'fosk> (q r39999)\nfosk> (q zz)\nfosk> ' > "$work/expected"
# A sanitized binary reserves far more address space than this limit.
limit=1000000
[ -z "${FOSK_SANITIZED:-}" ] || limit=unlimited
( ulimit -v "$limit"; exec "$fosk" "$work/rules" < "$work/input" > "$work/out" 2> "$work/err" )
status=$?
fail=0
check_clean_run "" "$status"
exit $fail
