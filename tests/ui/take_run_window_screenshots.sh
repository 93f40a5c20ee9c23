#!/bin/sh
# Takes the pictures of the run windows under Xvfb into the build folder.
# Usage: take_run_window_screenshots.sh <screenshot program> <picture folder>
set -e
grabber="$1"
pictures="$2"
mkdir -p "$pictures"
rm -f "$pictures"/run-*.png
env -u QT_QPA_PLATFORM xvfb-run --auto-servernum --server-args="-screen 0 1280x900x24" "$grabber" "$pictures"
for p in lmf-status hw-status rate-meter termination progress; do test -s "$pictures/run-$p.png"; done
