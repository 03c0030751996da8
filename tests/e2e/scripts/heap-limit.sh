#!/usr/bin/env bash
# Under a limit on the address space (or on the data segment), running out of
# memory ends the run with the heap overflow report and status 1, wherever
# memory runs out: a term that grows without end, a datum nested too deep to
# read, an exact numeral too large to build (where the integer library
# allocates). The results written before stay in the output, whether it is a
# file or a pipe.
set -u
fosk=$1
if [ -n "${FOSK_SANITIZED:-}" ]; then
  echo "skipped: a sanitized binary reserves far more address space than any limit here"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
limit_kb=200000
fail=0
# Runs the rules and input of the case under the limit (-v by default, or
# the option given third), its standard output going to a file or through a
# pipe.
check() {
  local name=$1 output=$2 limit=${3:--v} status
  if [ "$output" = file ]; then
    ( ulimit "$limit" $limit_kb; exec "$fosk" "$work/rules" < "$work/input" > "$work/out" 2> "$work/err" )
    status=$?
  else
    ( ulimit "$limit" $limit_kb; exec "$fosk" "$work/rules" < "$work/input" 2> "$work/err" ) | cat > "$work/out"
    status=${PIPESTATUS[0]}
  fi
  [ "$status" -eq 1 ] || { echo "$name ($output): status $status, expected 1"; fail=1; }
  [ "$(cat "$work/out")" = "$(printf 'fosk> a\nfosk> ')" ] ||
    { echo "$name ($output): stdout: $(cat -A "$work/out" | head -c 300)"; fail=1; }
  cmp -s "$work/err" <(printf '*** ERROR -- Heap overflow\n') ||
    { echo "$name ($output): stderr: $(cat -A "$work/err" | head -c 300)"; fail=1; }
}

printf '(g X) (g (s X))\n' > "$work/rules"
printf 'a\n(g z)\n' > "$work/input"
check "growing term" file
check "growing term" pipe
check "growing term, data segment limit" file -d

: > "$work/rules"
{ printf 'a\n'; yes '(' | head -n 30000000 | tr -d '\n'; } > "$work/input"
check "deep datum" file

printf 'a\n#e1e1000000000\n' > "$work/input"
check "exact numeral" pipe
exit $fail
