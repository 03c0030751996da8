#!/usr/bin/env python3
"""Runs the fosk binary on one fixture folder and compares its exact output.

A case folder holds `rules` (the rule file), `input` (standard input, empty
when absent), optionally `args` (the command-line arguments, one per line;
`rules` when absent), and the expectations `stdout`, `stderr` and `status`
(empty output and status 0 when absent). The hexadecimal identifier of a
procedure changes from run to run and is compared as #<procedure #xHEX>.
"""
import os
import re
import subprocess
import sys


def read_bytes(path, default=b""):
    try:
        with open(path, "rb") as handle:
            return handle.read()
    except FileNotFoundError:
        return default


def main():
    binary, case = os.path.abspath(sys.argv[1]), sys.argv[2]
    args_text = read_bytes(os.path.join(case, "args"), b"rules\n").decode()
    args = [line for line in args_text.split("\n") if line != ""] if args_text.strip() else []
    stdin = read_bytes(os.path.join(case, "input"))
    run = subprocess.run([binary] + args, cwd=case, input=stdin, capture_output=True, timeout=60)
    stderr = re.sub(rb"#<procedure #x[0-9a-f]+>", b"#<procedure #xHEX>", run.stderr)
    expected = {
        "stdout": read_bytes(os.path.join(case, "stdout")),
        "stderr": read_bytes(os.path.join(case, "stderr")),
        "status": int(read_bytes(os.path.join(case, "status"), b"0").strip() or b"0"),
    }
    actual = {"stdout": run.stdout, "stderr": stderr, "status": run.returncode}
    failed = [key for key in expected if expected[key] != actual[key]]
    for key in failed:
        print(f"{case}: {key} differs\n  expected: {expected[key]!r}\n  actual:   {actual[key]!r}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
