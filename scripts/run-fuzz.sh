#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang and runs each for a few seconds.
#   scripts/run-fuzz.sh [seconds per target, default 10] [target...]
# Where clang or its libFuzzer is missing it says so and exits 0, so CI passes there.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET="${1:-10}"
shift || true
BUILD=build/fuzz
JOBS="${NV1_FUZZ_JOBS:-6}"

if ! command -v clang++ >/dev/null 2>&1 || ! command -v clang >/dev/null 2>&1; then
  echo "fuzz: skipped (no clang)"
  exit 0
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1; then
  echo "fuzz: skipped (clang has no libFuzzer)"
  exit 0
fi

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DNV1_FUZZ=ON -DNV1_SANITIZE=ON -DNV1_BUILD_TESTS=OFF -DNV1_BUILD_BENCH=OFF >/dev/null
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  mapfile -t targets < <(sed -n 's/^nv1_add_fuzz_target(\([a-z0-9_]*_fuzz\) .*/\1/p' tests/fuzz/CMakeLists.txt)
fi
cmake --build "$BUILD" -j "$JOBS" --target "${targets[@]}"

for t in "${targets[@]}"; do
  corpus="$BUILD/corpus/$t"
  mkdir -p "$corpus"
  [[ -d "tests/fuzz/corpus/$t" ]] && cp -n "tests/fuzz/corpus/$t"/* "$corpus"/ 2>/dev/null || true
  echo "fuzz: $t for ${SECONDS_PER_TARGET}s"
  log="$BUILD/$t.log"
  # Memory bound per input: a runaway allocation is a finding, not a slow run.
  status=0
  "$BUILD/tests/fuzz/$t" -max_total_time="$SECONDS_PER_TARGET" -rss_limit_mb=2048 -malloc_limit_mb=256 \
    -artifact_prefix="$BUILD/$t-" "$corpus" >"$log" 2>&1 || status=$?
  if [[ $status -ne 0 ]]; then
    tail -n 40 "$log" >&2
    echo "fuzz: $t found a fault (input and log in $BUILD/)" >&2
    exit "$status"
  fi
  grep -E '^Done [0-9]+ runs' "$log" || true
done
echo "fuzz: ok"
