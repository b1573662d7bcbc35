#!/usr/bin/env bash
# The long round of the purchase crash harness: the built game killed by SIGKILL at a few hundred
# random moments of the purchase road, then every paid purchase checked to be credited exactly
# once. Usage: scripts/purchase-crash.sh [kills (default 300)] [seed]; the test build must exist
# (build/test, or BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build/test}"
export NV1_PURCHASE_CRASH_KILLS="${1:-300}"
if [[ $# -ge 2 ]]; then export NV1_PURCHASE_CRASH_SEED="$2"; fi
exec "$build/tests/e2e/e2e_tests" --gtest_filter='PurchaseCrashTest.*'
