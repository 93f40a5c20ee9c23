#!/usr/bin/env bash
# Gauss smoothing of a 1024 x 1024 spectrum: the C++ kernel (Google
# Benchmark), then scipy.ndimage on the same counts when python3-scipy is
# there. Run after ./build.sh from the repository root:
#     bench/GaussSmoothBench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bench=build/bench/bench_GaussSmoothBench
[ -x "$bench" ] || { echo "$bench is missing: run ./build.sh first" >&2; exit 1; }
"$bench" --benchmark_counters_tabular=true "$@"

python=""
for candidate in /usr/bin/python3 python3; do
  if command -v "$candidate" >/dev/null && "$candidate" -c "import numpy, scipy" 2>/dev/null; then
    python=$candidate
    break
  fi
done
if [ -z "$python" ]; then
  echo "python3-scipy is not installed: the scipy side is skipped"
  exit 0
fi
echo
"$python" bench/GaussSmoothBench.py
