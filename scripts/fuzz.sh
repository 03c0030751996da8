#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs them all at once, each for the
# given number of seconds (25 by default), starting from its corpus in
# fuzz/corpus/<target>. What a run adds to the corpus stays in
# build-fuzz/corpus/<target>; an input that breaks a promise is left in
# build-fuzz/findings/<target>/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-25}
if ! command -v clang++-14 > /dev/null || ! dpkg -s libclang-rt-14-dev > /dev/null 2>&1; then
  ./scripts/install-fuzzer-packages.sh
fi
targets=(reader number program)
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DFOSK_FUZZ=ON -DBUILD_TESTING=OFF > /dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/%/_fuzzer}"
pids=()
for target in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$target" "build-fuzz/findings/$target"
  "build-fuzz/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=2048 \
    -artifact_prefix="build-fuzz/findings/$target/" "build-fuzz/corpus/$target" "fuzz/corpus/$target" \
    > "build-fuzz/$target.log" 2>&1 &
  pids+=($!)
done
passed=0 failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz $target: $(grep -E '^Done [0-9]+ runs' "build-fuzz/$target.log")"
    passed=$((passed + 1))
  else
    echo "fuzz $target: FAILED, the input is in build-fuzz/findings/$target/"
    tail -n 40 "build-fuzz/$target.log"
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
