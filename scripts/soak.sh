#!/usr/bin/env bash
# The long battle soak: 100 seeded battles (or $1) in one process, one after another through the
# way back to the city, built in Release. One line per battle (result, frames, hashes, resident
# memory at its start and end, errors logged), then the problems met; exits non-zero on any.
#   scripts/soak.sh [battles, default 100] [first seed, default 1]
# NV1_SOAK_BUILD picks the build tree (default build/release, configured here when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
BATTLES="${1:-100}"
SEED="${2:-1}"
BUILD="${NV1_SOAK_BUILD:-build/release}"
JOBS="${NV1_SOAK_JOBS:-4}"

if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNV1_BUILD_TESTS=OFF \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
fi
cmake --build "$BUILD" -j "$JOBS" --target battle_soak nv1_package
program=$(find "$BUILD" -name battle_soak -type f -perm -u+x | head -n 1)
exec "$program" --battles "$BATTLES" --seed "$SEED"
