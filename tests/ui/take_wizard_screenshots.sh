#!/bin/sh
# Takes the pictures of the new-acquisition wizard's pages under Xvfb into
# the build folder.
# Usage: take_wizard_screenshots.sh <screenshot program> <folder>
set -e
grabber="$1"
folder="$2"
rm -rf "$folder"
mkdir -p "$folder"
xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" "$grabber" "$folder"
for page in wizard-type wizard-fileread wizard-fileread-multi-file wizard-hardware wizard-hardware-multi-file; do
  test -s "$folder/$page.png"
done
