#!/usr/bin/env bash
# scripts/setup.sh waits while another package install holds the package
# manager's lock, then installs; it gives up after its limit. The lock is a
# file of this test, the package tools are stand-ins that record their calls:
# nothing is installed and the real locks are never touched.
#   setup_waits_for_apt_lock.sh <source dir>
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
# Ends the lock holder (flock) and the program it runs.
stop_holder() {
  local children
  children=$(cat "/proc/$1/task/$1/children" 2>/dev/null || true)
  kill "$1" $children 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
trap '[ -n "${LOCK_HOLDER:-}" ] && stop_holder "$LOCK_HOLDER"; rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'TOOL'
#!/bin/sh
# Every package is installed but xdotool.
for last; do :; done
[ "$last" = xdotool ] && exit 1
printf 'install ok installed'
TOOL
cat >"$work/bin/apt-get" <<'TOOL'
#!/bin/sh
holder=free
kill -0 "$LOCK_HOLDER" 2>/dev/null && holder=held
echo "$holder $*" >>"$CALLS"
TOOL
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*
touch "$work/lock"

fail() { echo "FAIL: $*" >&2; exit 1; }

run_setup() {
  CALLS=$work/calls WL_APT_LOCKS="$work/other $work/lock" WL_APT_LOCK_WAIT=$1 PATH="$work/bin:$PATH" \
    "$source_dir/scripts/setup.sh" --no-build 2>"$work/said"
}

# Starts a process that holds the lock until it is stopped; returns once
# the lock is held.
hold_lock() {
  flock -o "$work/lock" sleep 120 </dev/null >/dev/null 2>&1 &
  LOCK_HOLDER=$!
  export LOCK_HOLDER
  for _ in $(seq 600); do
    flock -n "$work/lock" true || return 0
    sleep 0.1
  done
  fail "the lock holder did not take the lock"
}

# Held until setup says it waits: setup waits, says so, and installs once
# the lock is free.
hold_lock
: >"$work/calls"
run_setup 600 &
setup=$!
for _ in $(seq 1200); do
  grep -q "waiting" "$work/said" 2>/dev/null && break
  sleep 0.1
done
stop_holder "$LOCK_HOLDER"
wait "$setup" || fail "setup failed while waiting: $(cat "$work/said")"
grep -q "holds $work/lock; waiting" "$work/said" || fail "no waiting message: $(cat "$work/said")"
grep -q "free again" "$work/said" || fail "no message at the end of the wait"
grep -q "^free .*update" "$work/calls" || fail "no update after the wait: $(cat "$work/calls")"
grep -q "^free .*install .*xdotool" "$work/calls" || fail "no install after the wait: $(cat "$work/calls")"
grep -q "^held" "$work/calls" && fail "apt-get ran while the lock was held"
grep -q "DPkg::Lock::Timeout=600" "$work/calls" || fail "apt-get does not wait for the lock itself"

# Never released: setup gives up after its limit without calling apt-get.
hold_lock
: >"$work/calls"
if run_setup 4; then fail "setup went on under a held lock"; fi
grep -q "still held after 4 s; giving up" "$work/said" || fail "no message on giving up: $(cat "$work/said")"
[ ! -s "$work/calls" ] || fail "apt-get ran under a held lock: $(cat "$work/calls")"

# No lock held: no message at all.
: >"$work/calls"
stop_holder "$LOCK_HOLDER"
run_setup 60 || fail "setup failed without a lock"
[ ! -s "$work/said" ] || fail "setup spoke without a lock: $(cat "$work/said")"
echo "setup waits for the package manager's lock: ok"
