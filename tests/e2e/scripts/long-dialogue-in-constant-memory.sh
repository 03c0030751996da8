#!/usr/bin/env bash
# A dialogue of half a million turns, each reading, reducing and writing a
# datum with a string, a bignum, a fraction, a flonum and a vector, runs in
# the same memory as one of a thousand turns: nothing of a turn outlives it.
set -u
fosk=$1
source "$(dirname "$0")/clean_run.bash"
peak_rss="python3 $(dirname "$0")/../peak_rss.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '(f X Y) (g Y X)\n' > "$work/rules"
datum='(f "a\tb" (123456789012345678901234567890 -1/3 2.5e-7 #(x "y")))'
answer='(g (123456789012345678901234567890 -1/3 .00000025 #(x "y")) "a\tb")'
fail=0
# Runs that many turns and leaves the peak memory in kilobytes in $peak_kb.
run() {
  yes "$datum" | head -n "$1" > "$work/input"
  { yes "fosk> $answer" | head -n "$1"; printf 'fosk> '; } > "$work/expected"
  peak_kb=$($peak_rss "$work/input" "$work/out" "$fosk" "$work/rules" 2> "$work/err")
  check_clean_run "$1 turns: " $?
}
run 1000
if [ -n "${FOSK_SANITIZED:-}" ]; then
  echo "long run skipped: the sanitizer's allocator holds freed memory in quarantine"
  exit $fail
fi
short_kb=$peak_kb
run 500000
[ "$peak_kb" -le $((short_kb + 2048)) ] || { echo "peak memory ${peak_kb} kB, against ${short_kb} kB for the short run"; fail=1; }
exit $fail
