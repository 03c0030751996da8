# Sourced by the scripts (it is not a test of its own). An interrupt sent
# before fosk has set up its handler would end it by the default action, so
# the scripts wait for the handler first: wait_for_interrupt_handler PID.

# wait_until COMMAND...: runs the command until it succeeds, for up to 10 s.
wait_until() {
  local tries
  for ((tries = 0; tries < 400; tries++)); do
    "$@" && return 0
    sleep 0.025
  done
  return 1
}

catches_interrupts() {
  local mask
  mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2> /dev/null)
  [ -n "$mask" ] && (( 16#$mask & 2 ))
}

wait_for_interrupt_handler() {
  wait_until catches_interrupts "$1" || { echo "no interrupt handler after 10 s"; return 1; }
}
