#!/usr/bin/env bash
# Starts the real program (build/src/app/wirelark) on a virtual X display with
# a plain window manager, saves a picture of the whole screen and ends both.
#   scripts/screenshot.sh [OUTPUT.png]      (default: build/screenshot.png)
# The program is started alone on its display; nothing on it presses a button.
# WIRELARK_BUILD=DIR takes the programs from another, already built, build
# directory (then nothing is set up or built).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${WIRELARK_BUILD:-}" ]; then
  scripts/setup.sh
  export WIRELARK_BUILD=build
fi
export WIRELARK_SHOT_OUT=$(realpath -m "${1:-$WIRELARK_BUILD/screenshot.png}")
exec xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
  set -euo pipefail
  rc=$(mktemp)
  trap "rm -f $rc" EXIT
  # twm with the X server'"'"'s built-in font only
  printf "%s\n" "TitleFont \"fixed\"" "ResizeFont \"fixed\"" "MenuFont \"fixed\"" \
    "IconFont \"fixed\"" "IconManagerFont \"fixed\"" NoGrabServer > "$rc"
  twm -f "$rc" >/dev/null 2>&1 &
  wm=$!
  sleep 0.5
  "$WIRELARK_BUILD/src/app/wirelark" &
  program=$!
  sleep "${WIRELARK_SHOT_DELAY:-2}"
  "$WIRELARK_BUILD/tools/screen_grab/screen_grab" "$WIRELARK_SHOT_OUT"
  kill "$program" "$wm"
  wait "$program" 2>/dev/null || true
'
