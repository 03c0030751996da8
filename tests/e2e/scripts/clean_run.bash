# Sourced by the scripts (it is not a test of its own): the checks of a run
# that must succeed. check_clean_run LABEL STATUS: the status is 0, nothing
# went to standard error ($work/err), and standard output ($work/out) is
# $work/expected; otherwise says which, after LABEL, and sets fail=1.
check_clean_run() {
  local label=$1 status=$2
  [ "$status" -eq 0 ] || { echo "${label}status $status, expected 0"; fail=1; }
  [ ! -s "$work/err" ] || { echo "${label}stderr: $(head -c 300 "$work/err")"; fail=1; }
  cmp -s "$work/out" "$work/expected" || { echo "${label}stdout: $(head -c 300 "$work/out")"; fail=1; }
}
