#!/bin/sh
# Takes the pictures of printing, the graphic copies, the cursor objects and
# the trackers under Xvfb into the build folder, and turns the printed PDF
# page into PNG with pdftoppm.
# Usage: take_print_screenshots.sh <screenshot program> <picture folder>
set -e
grabber="$1"
pictures="$2"
mkdir -p "$pictures"
env -u QT_QPA_PLATFORM xvfb-run --auto-servernum --server-args="-screen 0 1600x1000x24" "$grabber" "$pictures"
for p in markers-1d.png markers-2d.png copy-print.png copy-screen.png tracking-crosshair.png tracking-rphi.png \
         page-print.pdf; do
  test -s "$pictures/$p"
done
if command -v pdftoppm >/dev/null 2>&1; then
  pdftoppm -png -r 60 "$pictures/page-print.pdf" "$pictures/page-print"
  ls "$pictures"/page-print-*.png
fi
