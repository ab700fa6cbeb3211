#!/usr/bin/env bash
# Installs what is missing, builds everything with the tests and runs every test with CTest.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"
./scripts/install-deps.sh
cmake --preset test
cmake --build build/test -j "$(nproc)"
ctest --test-dir build/test --output-on-failure -j "$(nproc)" "$@"
