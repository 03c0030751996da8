# Sourced by the scripts (it is not a test of its own). An interrupt sent
# before fosk has set up its handler would end it by the default action, so
# the scripts wait for the handler first: wait_for_interrupt_handler PID.
wait_for_interrupt_handler() {
  local pid=$1 mask tries
  for ((tries = 0; tries < 400; tries++)); do
    mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status" 2> /dev/null)
    [ -n "$mask" ] && (( 16#$mask & 2 )) && return 0
    sleep 0.025
  done
  echo "no interrupt handler after 10 s"
  return 1
}
