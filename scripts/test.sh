#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the build with
# AddressSanitizer and UndefinedBehaviorSanitizer.
#   scripts/test.sh [--normal-only | --sanitize-only] [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
modes=(normal sanitize)
case "${1:-}" in
  --normal-only) modes=(normal); shift ;;
  --sanitize-only) modes=(sanitize); shift ;;
esac
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for mode in "${modes[@]}"; do
  if [ "$mode" = sanitize ]; then
    scripts/setup.sh --sanitize
    dir=build-sanitize
  else
    scripts/setup.sh
    dir=build
  fi
  echo "== tests: $mode build"
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" "$@"
done
