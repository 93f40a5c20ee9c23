#!/bin/sh
# Runs the demonstration headless in a program folder of its own, then takes
# the pictures of each list window over the document it saved, under Xvfb,
# into the build folder.
# Usage: take_list_screenshots.sh <screenshot program> <VarnexPC> <demo folder> <picture folder>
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
cp "$demo"/*.qcm "$work/"
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ./VarnexPC -headless demo-batch.qcm)
test -s "$work/demo.qdf"
mkdir -p "$pictures"
rm -f "$pictures"/list-*.png "$pictures"/list-screenshots.Config.xml
env -u QT_QPA_PLATFORM xvfb-run --auto-servernum --server-args="-screen 0 1280x900x24" \
  "$grabber" "$work/demo.qdf" "$pictures"
for p in spectra conditions coordinates parameters weighparameters integrationdata lmfhistory overlays markers; do
  test -s "$pictures/list-$p.png"
done
