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
# The recording is refused while another instance of the program runs (other
# tests, a person's): the demo is run again a while. When it stays refused,
# the document it saved holds the set-up without the replay (no counts, no
# history), and the pictures show that; the script says so.
attempt=0
while :; do
  rm -f "$work"/demo.qdf "$work"/demo-run*.lmf
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ./VarnexPC -headless demo-batch.qcm \
     2>"$work/err.txt" >/dev/null) || true
  grep -q "only one instance" "$work/err.txt" || break
  attempt=$((attempt + 1))
  if [ $attempt -ge 100 ]; then
    echo "take_list_screenshots: the demo's recording stayed refused (other instances run);" \
         "the pictures show its set-up without the replay" >&2
    break
  fi
  sleep 0.5
done
test -s "$work/demo.qdf"
mkdir -p "$pictures"
rm -f "$pictures"/list-*.png "$pictures"/list-print-*.pdf "$pictures"/list-screenshots.Config.xml
env -u QT_QPA_PLATFORM xvfb-run --auto-servernum --server-args="-screen 0 1280x900x24" \
  "$grabber" "$work/demo.qdf" "$pictures"
# The same lists over the tests' document that holds every kind of object.
env -u QT_QPA_PLATFORM xvfb-run --auto-servernum --server-args="-screen 0 1280x900x24" \
  "$grabber" --fixture "$pictures"
for p in spectra conditions coordinates parameters weighparameters integrationdata lmfhistory overlays markers; do
  test -s "$pictures/list-$p.png"
  test -s "$pictures/list-fixture-$p.png"
  test -s "$pictures/list-print-$p.pdf"
done
test -s "$pictures/list-goto.png"
test -s "$pictures/list-goto-view.png"
# The printed lists as pictures too, where poppler's tools are there.
if command -v pdftoppm >/dev/null 2>&1; then
  for p in "$pictures"/list-print-*.pdf; do
    pdftoppm -png -r 60 "$p" "${p%.pdf}"
  done
fi
