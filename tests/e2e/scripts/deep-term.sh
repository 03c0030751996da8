#!/usr/bin/env bash
# A term nested ten million deep is read, rewritten at every level (the
# outermost first, then down to the innermost leaf) and written back, with a
# stack of 256 kB: no walk over it may use the native stack in proportion to
# its depth.
set -u
fosk=$1
source "$(dirname "$0")/clean_run.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
depth=10000000
# The sanitized binary walks the same way at a tenth of the depth, in a
# fraction of the time.
[ -z "${FOSK_SANITIZED:-}" ] || depth=1000000
nested() {  # the head at every level, then the leaf
  yes "($1 " | head -n "$depth" | tr -d '\n'
  printf '%s' "$2"
  head -c "$depth" /dev/zero | tr '\0' ')'
}
printf '(f X) (g X)\na b\n' > "$work/rules"
{ nested f a; printf '\n'; } > "$work/input"
{ printf 'fosk> '; nested g b; printf '\nfosk> '; } > "$work/expected"
( ulimit -s 256; exec "$fosk" "$work/rules" < "$work/input" > "$work/out" 2> "$work/err" )
status=$?
fail=0
check_clean_run "" "$status"
exit $fail
