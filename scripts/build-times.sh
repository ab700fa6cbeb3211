#!/usr/bin/env bash
# Reproduces the build-time figures of the test build on this machine:
#   cold   ./test.sh in a fresh clone with an empty compiler cache
#   warm   ./test.sh in a second fresh clone, the cache filled by the first
#   engine one engine source changed, rebuilt
#   header one widely included core header changed, rebuilt
#   tests  the test run alone (CTest)
# and the size of the build tree. Everything happens in a temporary folder; the user's own compiler
# cache is left alone. Usage: scripts/build-times.sh [commit]   (default: HEAD)
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rev="${1:-HEAD}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export CCACHE_DIR="$work/ccache"
log="$work/log"

seconds() {  # seconds <command...>: runs it quietly, prints its wall time
  local start end
  start=$(date +%s.%N)
  if ! "$@" >"$log" 2>&1; then tail -n 40 "$log" >&2; echo "failed: $*" >&2; exit 1; fi
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.0f", b - a }'
}

clone() { git clone -q "$src" "$work/$1" && git -C "$work/$1" checkout -q "$rev"; }

clone cold
cold=$(seconds "$work/cold/test.sh")
clone warm
warm=$(seconds "$work/warm/test.sh")

b="$work/warm/build/test"
# A real change, not a touch: the compiler cache would answer a touched file from the cache.
echo "// build-times $(date +%s%N)" >> "$work/warm/src/modules/wind/engine/windengine.cpp"
engine=$(seconds cmake --build "$b" -j "$(nproc)")
echo "// build-times $(date +%s%N)" >> "$work/warm/src/base/json.h"
header=$(seconds cmake --build "$b" -j "$(nproc)")
tests=$(seconds ctest --test-dir "$b" -j "$(nproc)")
count=$(grep -oE '[0-9]+ tests? failed out of [0-9]+' "$log" | grep -oE '[0-9]+$' || true)
size=$(du -sh "$b" | cut -f1)

printf 'cold ./test.sh     %6s s\n' "$cold"
printf 'warm ./test.sh     %6s s\n' "$warm"
printf 'engine source      %6s s\n' "$engine"
printf 'core header        %6s s   (src/base/json.h)\n' "$header"
printf 'test run alone     %6s s   (%s tests)\n' "$tests" "${count:-?}"
printf 'build tree         %6s\n' "$size"
