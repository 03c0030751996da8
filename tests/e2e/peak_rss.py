#!/usr/bin/env python3
"""Runs a command with standard input and output taken from files, prints the
peak resident set size of the command's process in kilobytes, and exits with
the command's status. Usage: peak_rss.py INPUT OUTPUT COMMAND [ARGUMENT...]
"""
import resource
import subprocess
import sys


def main():
    input_path, output_path, *command = sys.argv[1:]
    with open(input_path, "rb") as stdin, open(output_path, "wb") as stdout:
        status = subprocess.run(command, stdin=stdin, stdout=stdout).returncode
    print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
    return status


if __name__ == "__main__":
    sys.exit(main())
