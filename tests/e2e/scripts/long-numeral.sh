#!/usr/bin/env bash
# Numerals of a million digits are read and written back: an integer of
# either sign, a fraction in lowest terms, one that reduces to an integer,
# and an inexact one beyond the double range (infinity).
set -u
fosk=$1
source "$(dirname "$0")/clean_run.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
digits() { head -c 1000000 /dev/zero | tr '\0' "$1"; }
sevens=$(digits 7)
ones=$(digits 1)
: > "$work/rules"
printf '%s\n-%s\n%s/2\n%s/7\n#i%s\n' "$sevens" "$sevens" "$sevens" "$sevens" "$sevens" > "$work/input"
printf 'fosk> %s\nfosk> -%s\nfosk> %s/2\nfosk> %s\nfosk> 1.797693134862316e308\nfosk> ' \
  "$sevens" "$sevens" "$sevens" "$ones" > "$work/expected"
"$fosk" "$work/rules" < "$work/input" > "$work/out" 2> "$work/err"
status=$?
fail=0
check_clean_run "" "$status"
exit $fail
