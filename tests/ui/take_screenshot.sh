#!/bin/sh
# Takes the pictures of the main window under Xvfb into the build folder.
# Usage: take_screenshot.sh <screenshot program> <picture.png> [<VarnexPC>]
# With the program given, it is started on the same screen and the whole
# screen is taken as it shows its window (<picture>-program.png).
set -e
grabber="$1"
picture="$2"
program="$3"
mkdir -p "$(dirname "$picture")"
rm -f "$picture"
xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" "$grabber" "$picture"
test -s "$picture"
if [ -n "$program" ]; then
  shot="${picture%.png}-program.png"
  rm -f "$shot"
  work="$(mktemp -d)"
  # The program keeps its configuration beside itself; a copy of the program
  # folder keeps the build's own folder untouched.
  cp -r "$(dirname "$program")" "$work/bin"
  set +e
  xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" sh -c '
    "$1" & pid=$!
    "$2" --screen "$3"; rc=$?
    kill $pid 2>/dev/null; wait $pid 2>/dev/null
    exit $rc' sh "$work/bin/$(basename "$program")" "$grabber" "$shot"
  status=$?
  set -e
  rm -rf "$work"
  test $status -eq 0
  test -s "$shot"
fi
