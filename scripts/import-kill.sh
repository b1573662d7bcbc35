#!/usr/bin/env bash
# The long kill run over the import of the earlier edition's save: N first starts (default 100,
# or $1), each killed at random moments while it imports, then started again; fails when any
# ends without the import done exactly once or with the earlier file changed.
#   scripts/import-kill.sh [first starts, default 100]
# NV1_IMPORT_KILL_BUILD picks the build tree (default build/test, configured here when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${NV1_IMPORT_KILL_BUILD:-build/test}"
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNV1_SANITIZE=ON -DNV1_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$BUILD" -j "${NV1_IMPORT_KILL_JOBS:-4}" --target e2e_tests
NV1_IMPORT_KILLS="${1:-100}" exec "$BUILD/tests/e2e/e2e_tests" \
  --gtest_filter=Nv1LegacySaveImportTest.KillsDuringTheImportEndWithItDoneOnce
