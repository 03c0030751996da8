#!/usr/bin/env bash
# On a terminal standard output is unbuffered: the part of a result written
# before the write failed is on the screen ahead of the error report.
set -u
fosk=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: > "$work/rules"
python3 - "$fosk" "$work/rules" > "$work/screen" <<'PYTHON'
import os, pty, select, subprocess, sys, termios, time

fosk, rules = sys.argv[1], sys.argv[2]
terminal, slave = pty.openpty()
attributes = termios.tcgetattr(slave)
attributes[3] &= ~termios.ECHO
termios.tcsetattr(slave, termios.TCSANOW, attributes)
# The slave stays open here too: a master whose slave has closed may answer
# EIO before it has handed over the last bytes the program wrote.
child = subprocess.Popen([fosk, rules], stdin=slave, stdout=slave,
                         stderr=slave, start_new_session=True)

def read_until(screen, done, seconds):
    deadline = time.monotonic() + seconds
    while not done(screen):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([terminal], [], [], left)[0]:
            break
        screen += os.read(terminal, 4096)
    return screen

screen = read_until(b"", lambda text: text.endswith(b"fosk> "), 20)
os.write(terminal, b"(a |1/0|)\n")
status = child.wait(timeout=20)
screen = read_until(screen, lambda text: False, 1)
sys.stdout.write(repr(screen) + " " + str(status) + "\n")
PYTHON
expected="b'fosk> (a *** ERROR -- Division by zero\\r\\n(/ 1 0)\\r\\n' 1"
[ "$(cat "$work/screen")" = "$expected" ] || { echo "screen: $(cat "$work/screen")"; exit 1; }
