#!/usr/bin/env bash
# The whole game played headless to its last stage by the player bot, built in Release: one
# row per stage (street, stage, tries, result, battle frames, rank, money and CP after it, the
# team), written to stdout and to the table file; exits non-zero when a stage cannot be won by
# the bot's team after a few tries (a difficulty wall) or when anything was logged as an error.
#   scripts/playthrough.sh [table file, default docs/playthrough.md] [tries per stage, default 3]
# NV1_PLAYTHROUGH_BUILD picks the build tree (default build/release, configured here when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
OUT="${1:-docs/playthrough.md}"
TRIES="${2:-3}"
BUILD="${NV1_PLAYTHROUGH_BUILD:-build/release}"
JOBS="${NV1_PLAYTHROUGH_JOBS:-4}"

if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNV1_BUILD_TESTS=OFF \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
fi
cmake --build "$BUILD" -j "$JOBS" --target playthrough nv1_package
program=$(find "$BUILD" -name playthrough -type f -perm -u+x | head -n 1)
mkdir -p "$(dirname "$OUT")"
{
  echo "# The play-through"
  echo
  echo "Written by \`scripts/playthrough.sh\` on $(git rev-parse --short HEAD 2>/dev/null || echo '?'):"
  echo "a new player's state, every stage in turn, $TRIES tries at most per stage."
  echo
} > "$OUT.head"
status=0
"$program" --out "$OUT.body" --tries "$TRIES" || status=$?
cat "$OUT.head" "$OUT.body" > "$OUT" 2>/dev/null || true
rm -f "$OUT.head" "$OUT.body"
exit "$status"
