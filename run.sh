#!/usr/bin/env bash
# Installs what is missing, builds the release program incrementally and runs it: ./run.sh [ARGS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"
./scripts/install-deps.sh >&2
if [ ! -f build/release/build.ninja ]; then
  cmake --preset release >/dev/null
fi
cmake --build build/release --target kesto >/dev/null
exec ./build/release/src/shell/kesto "$@"
