#!/usr/bin/env bash
# Ten million rewrites at the root of a term of constant size, a decimal
# counter (least significant digit first) counted down to zero, run in the
# same memory as ten thousand.
set -u
fosk=$1
source "$(dirname "$0")/clean_run.bash"
peak_rss="python3 $(dirname "$0")/../peak_rss.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
width=8
# Digit p falls by one when the digits before it are 0, which become 9.
for ((p = 0; p < width; p++)); do
  for ((d = 1; d <= 9; d++)); do
    left="(n" right="(n"
    for ((i = 0; i < p; i++)); do left+=" 0" right+=" 9"; done
    left+=" $d" right+=" $((d - 1))"
    for ((i = p + 1; i < width; i++)); do left+=" X$i" right+=" X$i"; done
    echo "$left) $right)"
  done
done > "$work/rules"
echo '(n 0 0 0 0 1 0 0 0)' > "$work/short"  # 10,000
echo '(n 0 0 0 0 0 0 0 1)' > "$work/long"   # 10,000,000
printf 'fosk> (n 0 0 0 0 0 0 0 0)\nfosk> ' > "$work/expected"
fail=0
# Runs the input of that name and leaves the peak memory in kilobytes in
# $peak_kb.
run() {
  peak_kb=$($peak_rss "$work/$1" "$work/out" "$fosk" "$work/rules" 2> "$work/err")
  check_clean_run "$1: " $?
}
run short
if [ -n "${FOSK_SANITIZED:-}" ]; then
  echo "long run skipped: the sanitizer's allocator holds freed memory in quarantine"
  exit $fail
fi
short_kb=$peak_kb
run long
[ "$peak_kb" -le $((short_kb + 2048)) ] || { echo "peak memory ${peak_kb} kB, against ${short_kb} kB for the short run"; fail=1; }
exit $fail
