#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Idempotent: it asks dpkg first and only calls apt-get for what is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libpng-dev
  nlohmann-json3-dev libssl-dev zlib1g-dev libcurl4-openssl-dev
  libfribidi-dev libstb-dev libharfbuzz-dev libfreetype-dev libsimdjson-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  fonts-noto-core fonts-noto-ui-core fonts-noto-cjk fonts-liberation2
  # the window tests: a virtual display and the mouse they drive on it
  xvfb libxtst-dev
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$pkg")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  echo "install-deps: all ${#PACKAGES[@]} packages are installed"
  exit 0
fi

SUDO=()
if [[ $(id -u) -ne 0 ]]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
  else
    echo "install-deps: not root and no sudo; please install: ${missing[*]}" >&2
    exit 1
  fi
fi

echo "install-deps: installing ${#missing[@]} package(s): ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another install running holds the package manager's lock: wait for it (up to
# NV1_APT_LOCK_WAIT seconds, 10 minutes by default) instead of failing at once.
LOCK_WAIT=(-o "DPkg::Lock::Timeout=${NV1_APT_LOCK_WAIT:-600}")
"${SUDO[@]}" apt-get "${LOCK_WAIT[@]}" update -qq
"${SUDO[@]}" apt-get "${LOCK_WAIT[@]}" install -y -qq --no-install-recommends "${missing[@]}"
echo "install-deps: done"
