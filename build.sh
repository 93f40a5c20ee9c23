#!/usr/bin/env bash
# Sets up, builds and tests VarnexPC on a Debian machine.
#   ./build.sh          install what is missing, configure and build (release)
#   ./build.sh test     the same, then run every test, the core tests again
#                       under the address and undefined-behaviour sanitizers,
#                       and the threaded run tests under the thread sanitizer
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          zlib1g-dev libpugixml-dev nlohmann-json3-dev qt6-base-dev libgl-dev fonts-dejavu-core xvfb xauth)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

jobs=$(nproc)
build_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}

install_missing
build_preset release

case "${1:-build}" in
  build) ;;
  test)
    export QT_QPA_PLATFORM=offscreen
    ctest --preset release
    build_preset asan
    ctest --preset asan
    build_preset tsan
    ctest --preset tsan
    ;;
  *)
    echo "usage: $0 [build|test]" >&2
    exit 2
    ;;
esac
