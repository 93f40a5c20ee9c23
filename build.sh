#!/usr/bin/env bash
# Sets up, builds and tests VarnexPC on a Debian machine.
#   ./build.sh          install what is missing, configure and build (release)
#   ./build.sh test     the same, then run every test, and the core tests again
#                       under the address and undefined-behaviour sanitizers
#   ./build.sh demo     the same, then run the demonstration examples/demo/demo.qcm:
#                       with a display in the main window (which stays open),
#                       without one headless, ending by EXIT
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

# The demonstration runs in a program folder of its own (build/demo): a copy
# of the program beside the build's libraries and modules, started with a
# fresh configuration, so its list-mode file and document land there.
run_demo() {
  local bin=build/bin demo=build/demo
  mkdir -p "$demo"
  rm -f "$demo"/*.Config.xml "$demo"/*.Startup "$demo"/demo-run.lmf "$demo"/demo.qdf
  cp -f "$bin/VarnexPC" "$demo/VarnexPC"
  for lib in "$bin"/*.so; do ln -sf "$(realpath "$lib")" "$demo/$(basename "$lib")"; done
  cp -f examples/demo/*.qcm "$demo/"
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "Running the demonstration in the main window; close the window to end it."
    (cd "$demo" && ./VarnexPC demo.qcm)
  else
    echo "No display: running the demonstration headless."
    (cd "$demo" && ./VarnexPC -headless demo-batch.qcm)
  fi
  local wrote=0
  for f in "$demo/demo-run.lmf" "$demo/demo.qdf"; do
    if [ -s "$f" ]; then
      echo "Wrote $f ($(stat -c %s "$f") bytes)"
      wrote=$((wrote + 1))
    fi
  done
  [ "$wrote" -eq 2 ] || { echo "The demonstration did not write both files." >&2; return 1; }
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
    ;;
  demo)
    run_demo
    ;;
  *)
    echo "usage: $0 [build|test|demo]" >&2
    exit 2
    ;;
esac
