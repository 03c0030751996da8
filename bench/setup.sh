#!/usr/bin/env bash
# Installs what bench/run.py needs besides the build: Maude, the peer engine,
# and GNU time, which reads fosk's peak memory.
set -euo pipefail

missing=()
command -v maude >/dev/null 2>&1 || missing+=(maude)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
