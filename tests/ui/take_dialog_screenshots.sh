#!/bin/sh
# Takes the pictures of the dialogs under Xvfb into the build folder.
# Usage: take_dialog_screenshots.sh <screenshot program> <folder>
set -e
grabber="$1"
folder="$2"
rm -rf "$folder"
mkdir -p "$folder"
xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" "$grabber" "$folder"
count=$(ls "$folder"/*.png | wc -l)
test "$count" -ge 30
test -s "$folder/experiment-printout.pdf"
# The printed pages as pictures too, where poppler's tools are there.
if command -v pdftoppm >/dev/null 2>&1; then
  pdftoppm -r 40 -png "$folder/experiment-printout.pdf" "$folder/experiment-printout"
fi
