#!/usr/bin/env bash
# Runs button_showcase on its own Xvfb display, grabs the screen with the
# pointer away from the buttons and then with the pointer on each theme's
# "Get Device" button in turn (moved with xdotool; the button's hover poll
# reads the real X pointer), and writes one PNG: on the left the window with
# no button hovered, on the right the same window with every theme's
# "Get Device" button as it showed while hovered.
# Fails when a hovered button still shows its base look, when anything else
# in the window changes, or when the showcase does not exit cleanly.
#   showcase_screenshot.sh BUTTON_SHOWCASE OUT.png
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BUTTON_SHOWCASE OUT.png" >&2
  exit 2
fi
showcase=$1
out=$2

# Always a display of our own: a desktop's pointer must not get in the way.
if [ -z "${SHOWCASE_ON_XVFB:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "showcase: xvfb-run is missing" >&2; exit 1; }
  SHOWCASE_ON_XVFB=1 exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$@"
fi
for tool in xdotool import compare convert; do
  command -v "$tool" >/dev/null || { echo "showcase: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 \
  "$showcase" --places "$work/places" --quit-when "$work/quit" >"$work/events" 2>"$work/stderr" &
pid=$!

# wait_for TEST...: up to five seconds for the test to hold.
wait_for() {
  for _ in $(seq 100); do
    if "$@"; then return 0; fi
    kill -0 "$pid" 2>/dev/null || { echo "showcase: the program ended early" >&2; cat "$work/stderr" >&2; exit 1; }
    sleep 0.05
  done
  echo "showcase: timed out waiting for: $*" >&2
  return 1
}
logged() { grep -qx "$1" "$work/events"; }

wait_for test -s "$work/places"
mapfile -t places <"$work/places"

read -r _ _ wx wy ww wh <<<"${places[0]}"
# area NAME: the named rectangle within the window, as an image-read
# geometry WxH+X+Y.
area() {
  local line name x y w h
  for line in "${places[@]}"; do
    read -r name _ x y w h <<<"$line"
    if [ "$name" = "$1" ]; then
      echo "${w}x${h}+$((x - wx))+$((y - wy))"
      return
    fi
  done
  echo "showcase: no place for $1" >&2
  exit 1
}
# grab FILE: the window's part of the screen, uncompressed.
grab() { import -window root -crop "${ww}x${wh}+${wx}+${wy}" +repage "$1"; }
# differing A B NAME: the number of pixels in which two grabs differ in NAME's area.
differing() {
  local at
  at=$(area "$3")
  compare -metric AE "$1[$at]" "$2[$at]" null: 2>&1 || true
}

away="1000 740"
xdotool mousemove $away
sleep 0.3
grab "$work/base.ppm"

status=0
hovered_parts=()
for theme in 1 2 3 4 5 6 7 8 9; do
  hovered=get$theme
  read -r _ _ x y w h < <(printf '%s\n' "${places[@]}" | grep "^$hovered ")
  cx=$((x + w / 2))
  cy=$((y + h / 2))
  xdotool mousemove "$cx" "$cy"
  wait_for logged "$hovered MouseEnters $cx $cy"
  sleep 0.2  # the redraw before the event reaches the X server
  grab "$work/hover$theme.ppm"
  at=$(area "$hovered")
  hovered_parts+=("(" "$work/hover$theme.ppm[$at]" ")" -geometry "+${at#*+}" -composite)
  # Everything else in the window stays as it was: the whole window differs
  # in exactly the hovered button's pixels.
  changed=$(differing "$work/base.ppm" "$work/hover$theme.ppm" "$hovered")
  everywhere=$(compare -metric AE "$work/base.ppm" "$work/hover$theme.ppm" null: 2>&1 || true)
  echo "theme $theme: hover look differs from the base look in $changed pixels"
  if [ "$changed" = 0 ]; then echo "showcase: $hovered shows no hover look" >&2; status=1; fi
  if [ "$everywhere" != "$changed" ]; then
    echo "showcase: $((everywhere - changed)) pixels outside $hovered changed while it was hovered" >&2
    status=1
  fi
  xdotool mousemove $away
  wait_for logged "$hovered MouseLeaves ${away/ / }"
done

convert "$work/base.ppm" "${hovered_parts[@]}" "$work/hovered.ppm"
convert "$work/base.ppm" "$work/hovered.ppm" -background '#808080' -splice 4x0 +append +repage "$out"
echo "showcase: wrote $out"

touch "$work/quit"
wait "$pid" || { echo "showcase: the program failed" >&2; cat "$work/stderr" >&2; status=1; }
pid=
exit "$status"
