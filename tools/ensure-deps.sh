#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test, when any is missing.
# Sourced by ./play and ./test; says what it installs and asks sudo only when not root.
set -euo pipefail

REDTILE_PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  libsdl2-dev libsdl2-ttf-dev libx11-dev libxext-dev
  libsqlite3-dev nlohmann-json3-dev libfmt-dev libspdlog-dev
  libboost-dev libcpp-httplib-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev
  libfontconfig-dev fonts-wqy-microhei
)

redtile_ensure_deps() {
  local extra=("$@") missing=() pkg
  for pkg in "${REDTILE_PACKAGES[@]}" "${extra[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "redtile: installing missing Debian packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "redtile: not root and no sudo; please install: ${missing[*]}" >&2
      return 1
    fi
    sudo=(sudo)
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Configures and builds one CMake preset, quietly unless something fails.
redtile_build() {
  local preset=$1
  shift
  if [ ! -f "build/$preset/CMakeCache.txt" ]; then
    cmake --preset "$preset" "$@" >/dev/null
  fi
  cmake --build --preset "$preset"
}
