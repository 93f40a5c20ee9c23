#!/bin/sh
# Takes the picture of the main window under Xvfb into the build folder.
# Usage: take_screenshot.sh <screenshot program> <picture.png>
set -e
program="$1"
picture="$2"
mkdir -p "$(dirname "$picture")"
rm -f "$picture"
xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" "$program" "$picture"
test -s "$picture"
