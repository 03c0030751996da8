#!/usr/bin/env bash
# On a terminal standard output is unbuffered: the part of a result written
# before the write failed is on the screen ahead of the error report.
set -u
fosk=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: > "$work/rules"
python3 - "$fosk" "$work/rules" > "$work/screen" <<'PYTHON'
import os, pty, sys, termios

fosk, rules = sys.argv[1], sys.argv[2]
pid, terminal = pty.fork()
if pid == 0:
    attributes = termios.tcgetattr(0)
    attributes[3] &= ~termios.ECHO
    termios.tcsetattr(0, termios.TCSANOW, attributes)
    os.execv(fosk, [fosk, rules])

def read_until(screen, done):
    while not done(screen):
        try:
            chunk = os.read(terminal, 4096)
        except OSError:
            break
        if not chunk:
            break
        screen += chunk
    return screen


# The prompt shows that echo is off before anything is typed.
screen = read_until(b"", lambda text: text.endswith(b"fosk> "))
os.write(terminal, b"(a |1/0|)\n")
screen = read_until(screen, lambda text: False)
_, status = os.waitpid(pid, 0)
sys.stdout.write(repr(screen) + " " + str(os.waitstatus_to_exitcode(status)) + "\n")
PYTHON
expected="b'fosk> (a *** ERROR -- Division by zero\\r\\n(/ 1 0)\\r\\n' 1"
[ "$(cat "$work/screen")" = "$expected" ] || { echo "screen: $(cat "$work/screen")"; exit 1; }
