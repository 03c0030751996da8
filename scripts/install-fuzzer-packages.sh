#!/usr/bin/env bash
# Installs what the fuzz targets are built with: clang 14 and its runtime
# libraries (libFuzzer and the sanitizers).
set -euo pipefail
apt-get update
apt-get install -y --no-install-recommends clang-14 libclang-rt-14-dev
