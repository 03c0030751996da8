#!/usr/bin/env bash
# Left sides that are large in three ways: nested twenty thousand deep with a
# variable repeated at the bottom, a hundred thousand distinct variables, and
# a hundred thousand constants in one list. Loading such rules must cost
# about their size: each one is matched, and each one fails once.
set -u
fosk=$1
source "$(dirname "$0")/clean_run.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
depth=20000
width=100000
nested() {  # (f (f ... (f INNER) ...)), depth levels
  yes '(f ' | head -n "$depth" | tr -d '\n'
  printf '%s' "$1"
  head -c "$depth" /dev/zero | tr '\0' ')'
}
words() { seq "$2" "$3" "$4" | sed "s/^/$1/" | tr '\n' ' '; }
{
  printf '(deep '; nested 'X Y'; printf ' Y) X\n'
  printf '(vars %s) (srav %s)\n' "$(words X 1 1 "$width")" "$(words X "$width" -1 1)"
  printf '(consts %s) matched\n' "$(words c 1 1 "$width")"
} > "$work/rules"
{
  printf '(deep '; nested 'ok z'; printf ' z)\n'
  printf '(deep '; nested 'ok z'; printf ' y)\n'
  printf '(vars %s)\n' "$(words '' 1 1 "$width")"
  printf '(consts %s)\n' "$(words c 1 1 "$width")"
  printf '(consts %s)\n' "$(words c 2 1 "$width")"
} > "$work/input"
{
  printf 'fosk> ok\n'
  printf 'fosk> (deep '; nested 'ok z'; printf ' y)\n'
  printf 'fosk> (srav %s)\n' "$(words '' "$width" -1 1 | sed 's/ $//')"
  printf 'fosk> matched\n'
  printf 'fosk> (consts %s)\n' "$(words c 2 1 "$width" | sed 's/ $//')"
  printf 'fosk> '
} > "$work/expected"
"$fosk" "$work/rules" < "$work/input" > "$work/out" 2> "$work/err"
status=$?
fail=0
check_clean_run "" "$status"
exit $fail
