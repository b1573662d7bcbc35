#!/usr/bin/env bash
# A seeded battle replays the same in a Debug and a Release build: runs the soak program's first
# battles in both trees and compares, battle by battle, the result, the frame count, the final
# state hash and the fold of every frame's hash. Exits non-zero when they differ.
#   scripts/battle-replay-check.sh [battles, default 4] [first seed, default 1]
# NV1_DEBUG_BUILD (default build/test) and NV1_RELEASE_BUILD (default build/release) pick the
# trees; the Release tree is configured here when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
BATTLES="${1:-4}"
SEED="${2:-1}"
DEBUG_BUILD="${NV1_DEBUG_BUILD:-build/test}"
RELEASE_BUILD="${NV1_RELEASE_BUILD:-build/release}"
JOBS="${NV1_REPLAY_JOBS:-4}"

if [ ! -f "$RELEASE_BUILD/build.ninja" ]; then
  cmake -S . -B "$RELEASE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNV1_BUILD_TESTS=OFF \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for tree in "$DEBUG_BUILD" "$RELEASE_BUILD"; do
  cmake --build "$tree" -j "$JOBS" --target battle_soak nv1_package
  program=$(find "$tree" -name battle_soak -type f -perm -u+x | head -n 1)
  name=$(basename "$tree")
  # Memory differs between builds; the battle itself must not.
  "$program" --battles "$BATTLES" --seed "$SEED" | grep '^battle ' |
    sed -E 's/ rss-start-kb .*//' >"$out/$name.txt" || true
  echo "== $tree"
  cat "$out/$name.txt"
done
if [ ! -s "$out/$(basename "$DEBUG_BUILD").txt" ]; then
  echo "replay check: no battle ran" >&2
  exit 2
fi
if diff "$out/$(basename "$DEBUG_BUILD").txt" "$out/$(basename "$RELEASE_BUILD").txt"; then
  echo "replay check: the $BATTLES battles replay identically in both builds"
else
  echo "replay check: the builds fight different battles" >&2
  exit 1
fi
