#!/bin/sh
# Runs the demonstration headless in a program folder of its own, then takes
# the pictures of the main window (on a 1600 x 1000 screen, with a fine map in
# COLOR and DENSITY), the reference page of one command and the About box
# under Xvfb into the build folder.
# Usage: take_window_screenshots.sh <screenshot program> <VarnexPC> <demo folder> <picture folder>
set -e
grabber="$1"
program="$2"
demo="$3"
pictures="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
bin="$(dirname "$program")"
cp "$program" "$work/VarnexPC"
for lib in "$bin"/*.so; do ln -s "$lib" "$work/$(basename "$lib")"; done
cp -r "$bin/help" "$work/help"
cp "$demo"/*.qcm "$work/"
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ./VarnexPC -headless demo-batch.qcm)
test -s "$work/demo.qdf"
mkdir -p "$pictures"
env -u QT_QPA_PLATFORM xvfb-run --auto-servernum --server-args="-screen 0 1600x1000x24" \
  "$grabber" "$work/demo.qdf" "$work" "$pictures"
for p in window-first window-2d window-2d-info window-2d-color window-2d-density help-updatespectrum about-box; do test -s "$pictures/$p.png"; done
