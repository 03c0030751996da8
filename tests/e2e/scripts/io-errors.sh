#!/usr/bin/env bash
# Standard input or output that fails (full, closed, a directory, a file at
# its size limit) ends the run with the IO error report on that stream and
# status 1, also when the failure comes only with the last write, as the run
# ends; output that could be written stays.
set -u
fosk=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '(f X) (g X)\n' > "$work/rules"
printf '(f a)\n' > "$work/one"
yes '(f a)' | head -n 20000 > "$work/many"
stdin_error='*** ERROR -- IO error on #<input-port stdin>\n'
stdout_error='*** ERROR -- IO error on #<output-port stdout>\n'
fail=0
# The case's name, its redirections, then the expected stdout and stderr.
check() {
  local name=$1 redirections=$2 expected_out=$3 expected_err=$4 status
  eval "\"\$fosk\" \"\$work/rules\" $redirections 2> \"\$work/err\""
  status=$?
  [ "$status" -eq 1 ] || { echo "$name: status $status, expected 1"; fail=1; }
  if [ -n "$expected_out" ]; then
    cmp -s "$work/out" <(printf "$expected_out") || { echo "$name: stdout: $(cat -A "$work/out")"; fail=1; }
  fi
  cmp -s "$work/err" <(printf "$expected_err") || { echo "$name: stderr: $(cat -A "$work/err")"; fail=1; }
}
if [ -w /dev/full ]; then
  check "output full at the end" '< "$work/one" > /dev/full' "" "$stdout_error"
  check "output full during the dialogue" '< "$work/many" > /dev/full' "" "$stdout_error"
else
  echo "no /dev/full here: the cases of a full output are skipped"
fi
check "output closed" '< "$work/one" >&-' "" "$stdout_error"
( ulimit -f 1; check "output file beyond the file size limit" '< "$work/many" > "$work/out"' "" "$stdout_error"; exit $fail )
fail=$(( fail | $? ))
[ "$(wc -c < "$work/out")" -eq 1024 ] || { echo "beyond the file size limit: $(wc -c < "$work/out") bytes written"; fail=1; }
check "input a directory" '< "$work" > "$work/out"' 'fosk> ' "$stdin_error"
check "input closed" '<&- > "$work/out"' 'fosk> ' "$stdin_error"
exit $fail
