#!/usr/bin/env bash
# A rule file that exists but cannot be read gives the "Can't open file"
# report, status 1 and no prompt.
set -u
fosk=$1
if [ "$(id -u)" -eq 0 ]; then
  echo "skipped: running as root, who can read any file"
  exit 77
fi
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
printf 'a b\n' > "$work/rules"
chmod 000 "$work/rules"
"$fosk" "$work/rules" < /dev/null > "$work/out" 2> "$work/err"
status=$?
fail=0
[ "$status" -eq 1 ] || { echo "status $status, expected 1"; fail=1; }
[ ! -s "$work/out" ] || { echo "stdout: $(cat -A "$work/out")"; fail=1; }
sed 's/#<procedure #x[0-9a-f]*>/#<procedure #xHEX>/' "$work/err" > "$work/err-normalised"
cmp -s "$work/err-normalised" \
  <(printf '*** ERROR -- Can'"'"'t open file\n(call-with-input-file "%s" '"'"'#<procedure #xHEX>)\n' "$work/rules") ||
  { echo "stderr: $(cat -A "$work/err")"; fail=1; }
exit $fail
