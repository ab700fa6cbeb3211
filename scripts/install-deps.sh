#!/usr/bin/env bash
# Installs the Debian packages KESTO needs to build, test and run, and only those that are missing.
# Safe to run again and again: with everything present it touches nothing and needs no network.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-svg-dev libgl-dev
  nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-nanum poppler-utils
  libcpp-httplib-dev qtkeychain-qt6-dev
  libxlsxwriter-dev libzip-dev zlib1g-dev
  libeigen3-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "설치할 패키지가 있습니다 (${missing[*]}). root 권한 또는 sudo가 필요합니다." >&2
    exit 1
  fi
fi

echo "install-deps: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
