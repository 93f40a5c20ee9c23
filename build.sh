#!/usr/bin/env bash
# Sets up, builds and tests VarnexPC on a Debian machine.
#   ./build.sh          install what is missing, configure and build (release)
#   ./build.sh test     the same, then run every test, the core tests again
#                       under the address and undefined-behaviour sanitizers,
#                       and the threaded run tests under the thread sanitizer;
#                       then every fuzz target once over its seed corpus.
#                       Every build of the test run treats a compiler warning
#                       as an error (VARNEX_WARNINGS_AS_ERRORS)
#   ./build.sh fuzz     build the fuzz targets and let each search for
#                       FUZZ_SECONDS (default 600) seconds, all in parallel,
#                       one core each; findings land in build/fuzz/artifacts
#   ./build.sh demo     build the program and the modules it loads (no test,
#                       no benchmark), then run the demonstration
#                       examples/demo/demo.qcm: with a display in the main
#                       window (which stays open), without one headless,
#                       ending by EXIT
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          zlib1g-dev libdeflate-dev libpugixml-dev nlohmann-json3-dev qt6-base-dev libgl-dev fonts-dejavu-core xvfb xauth
          poppler-utils clang-14 libclang-rt-14-dev)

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
# Warnings fail the builds of the test run only; a plain build reports them
# and goes on. The choice is given at every configuration, since the cache
# would otherwise keep the last one.
werror=OFF
configure_preset() {
  cmake --preset "$1" -DVARNEX_WARNINGS_AS_ERRORS="$werror" >/dev/null
}
build_preset() {
  configure_preset "$1"
  cmake --build --preset "$1" -j "$jobs"
}

# The fuzz targets, their seed corpora (written by the program's own writers)
# and the folders of a longer search.
fuzz_targets=(DocumentOpenFuzz ArrayRecordFuzz ListModeFileFuzz CommandLineFuzz MathProgramFuzz BlockReaderFuzz
              SpectrumExchangeFuzz RemoteFrameFuzz)
fuzz_dir="$PWD/build/fuzz"
prepare_fuzz() {
  build_preset fuzz
  rm -rf "$fuzz_dir/corpus"
  "$fuzz_dir/fuzz/fuzz_seed_writer" "$fuzz_dir/corpus" >/dev/null
  mkdir -p "$fuzz_dir/artifacts" "$fuzz_dir/logs"
}
# Paths are absolute: the targets work in scratch folders of their own.
fuzz_options=(-timeout=10 -rss_limit_mb=2048)
run_fuzz_seeds() {
  for t in "${fuzz_targets[@]}"; do
    echo "fuzz seeds: $t"
    "$fuzz_dir/fuzz/fuzz_$t" -runs=0 "${fuzz_options[@]}" -artifact_prefix="$fuzz_dir/artifacts/$t-" \
      "$fuzz_dir/corpus/$t" >"$fuzz_dir/logs/$t-seeds.log" 2>&1 ||
      { tail -40 "$fuzz_dir/logs/$t-seeds.log"; exit 1; }
  done
}
run_fuzz_search() {
  local seconds="${FUZZ_SECONDS:-600}" pids=() failed=0
  for t in "${fuzz_targets[@]}"; do
    mkdir -p "$fuzz_dir/work/$t"
    "$fuzz_dir/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 "${fuzz_options[@]}" \
      -artifact_prefix="$fuzz_dir/artifacts/$t-" "$fuzz_dir/work/$t" "$fuzz_dir/corpus/$t" \
      >"$fuzz_dir/logs/$t.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
      echo "${fuzz_targets[$i]}: $(grep -E '^#[0-9]+.*DONE' "$fuzz_dir/logs/${fuzz_targets[$i]}.log" | tail -1)"
    else
      echo "${fuzz_targets[$i]}: FAILED, see $fuzz_dir/logs/${fuzz_targets[$i]}.log"
      failed=1
    fi
  done
  return $failed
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
if [ "${1:-build}" = fuzz ]; then
  prepare_fuzz
  run_fuzz_search
  exit $?
fi
if [ "${1:-build}" = demo ]; then
  configure_preset release
  cmake --build --preset release -j "$jobs" --target varnex_program
  run_demo
  exit $?
fi
[ "${1:-build}" = test ] && werror=ON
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
    prepare_fuzz
    run_fuzz_seeds
    ;;
  *)
    echo "usage: $0 [build|test|fuzz|demo]" >&2
    exit 2
    ;;
esac
