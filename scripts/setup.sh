#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Wirelark
# needs (quietly, and only what is missing), then configures and builds.
#   scripts/setup.sh [--sanitize] [--no-build]
# The build goes to build/ (or build-sanitize/ with --sanitize).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev libgl-dev libfontconfig-dev libjpeg62-turbo-dev libgif-dev libpng-dev zlib1g-dev libdeflate-dev libspng-dev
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

# Another package install (apt, unattended upgrades, a software centre) may
# hold the package manager's locks: wait for them, rather than fail. A lock is
# held while /proc/locks lists the lock file's device and inode.
apt_locks=(${WL_APT_LOCKS:-/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock})
apt_lock_wait=${WL_APT_LOCK_WAIT:-600}
apt_lock_held() {
  local file dev id
  for file in "${apt_locks[@]}"; do
    [ -e "$file" ] || continue
    dev=$(stat -L -c %d "$file") || continue
    id=$(printf '%02x:%02x:%d' $(((dev >> 8) & 0xfff)) $(((dev & 0xff) | ((dev >> 12) & 0xfff00))) \
      "$(stat -L -c %i "$file")")
    grep -q " $id " /proc/locks && { held_lock=$file; return 0; }
  done
  return 1
}
wait_for_apt_lock() {
  local waited=0
  while apt_lock_held; do
    if ((waited == 0)); then
      echo "setup: another package install holds $held_lock; waiting for it (up to $((apt_lock_wait / 60)) minutes)..." >&2
    elif ((waited >= apt_lock_wait)); then
      echo "setup: $held_lock is still held after $apt_lock_wait s; giving up" >&2
      exit 1
    fi
    sleep 2
    waited=$((waited + 2))
  done
  ((waited == 0)) || echo "setup: the package manager is free again" >&2
}
apt_get() {
  # apt waits by itself too, for the lock taken between our look and its own.
  wait_for_apt_lock
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout="$apt_lock_wait" "$@"
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  # The package lists' lock has no timeout of its own: try again after a wait.
  apt_get update -qq || apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

((build)) || exit 0

if ((sanitize)); then
  dir=build-sanitize
  # Built with clang, so the fuzz targets are real libFuzzer programs that
  # CTest runs for a bounded number of inputs under the sanitizers, guided by
  # coverage counters in the libraries too.
  flags=(-DCMAKE_BUILD_TYPE=Debug -DWIRELARK_SANITIZE=ON -DWIRELARK_BENCH=OFF -DWIRELARK_FUZZ=ON
         -DWIRELARK_FUZZ_COVERAGE=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
else
  dir=build
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  command -v clang++ >/dev/null && flags+=(-DWIRELARK_FUZZ=ON)
fi
command -v ccache >/dev/null && flags+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
[ -f "$dir/build.ninja" ] || cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
