#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Wirelark
# needs (quietly, and only what is missing), then configures and builds.
#   scripts/setup.sh [--sanitize] [--no-build]
# The build goes to build/ (or build-sanitize/ with --sanitize).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev libgl-dev libjpeg62-turbo-dev libgif-dev libpng-dev zlib1g-dev libdeflate-dev libspng-dev
  libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
  fonts-liberation fonts-dejavu-core fonts-arphic-uming xdg-utils
  xvfb xauth iproute2 twm xdotool imagemagick ccache
)

sanitize=0
build=1
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=1 ;;
    --no-build) build=0 ;;
    *) echo "setup.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

((build)) || exit 0

if ((sanitize)); then
  dir=build-sanitize
  # Built with clang, so the fuzz targets are real libFuzzer programs that
  # CTest runs for a bounded number of inputs under the sanitizers.
  flags=(-DCMAKE_BUILD_TYPE=Debug -DWIRELARK_SANITIZE=ON -DWIRELARK_BENCH=OFF -DWIRELARK_FUZZ=ON
         -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
else
  dir=build
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  command -v clang++ >/dev/null && flags+=(-DWIRELARK_FUZZ=ON)
fi
command -v ccache >/dev/null && flags+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
[ -f "$dir/build.ninja" ] || cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
