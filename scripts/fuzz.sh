#!/usr/bin/env bash
# Fuzzes the image targets (readers, inflate, metafile players, picture
# front end) with libFuzzer for a given time each, several at a time, in a
# build whose libraries carry coverage counters (build-fuzz/: clang, the
# sanitizers, -fsanitize=fuzzer-no-link on all code; configured and built
# here when needed).
#   scripts/fuzz.sh [--time SECONDS] [--jobs N] [--out FOLDER] [options] [TARGET...]
# Options:
#   --time S          fuzzing time of each target (default 1200)
#   --jobs N          targets fuzzed at once, one core each (default 3)
#   --out FOLDER      corpora, findings and logs (default fuzz-out/, ignored by git)
#   --build FOLDER    the instrumented build tree (default build-fuzz/)
#   --build-jobs N    compile jobs (default 3)
#   --max-len N       largest input in bytes (default 262144)
#   --timeout S       an input running longer is a finding (default 25: under
#                     the sanitizers an input takes up to 20 times its release time)
#   --rss-limit MB    resident memory beyond which a run is a finding (default 2560)
#   --malloc-limit MB a single allocation beyond this is a finding (default 1024)
# Each target gets FOLDER/TARGET/: corpus/ (kept between runs and grown),
# findings/ (crash-, leak-, timeout-, oom- and slow-unit- files) and one log a
# run. Seeds: the target's files from the source tree, and those that
# write_fuzz_seeds makes from the tests' hostile-file generators
# (FOLDER/seeds/TARGET). A run that stops at a finding is started again for
# the rest of its time. At the end each target's executions, coverage (cov
# and ft) at start and end, and findings are printed and written to
# FOLDER/summary-<time>.txt.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
repo=$(pwd)

all_targets=(fuzz_emf_metafile fuzz_wmf_metafile fuzz_load_picture_stream fuzz_png_parser fuzz_png_inflate
             fuzz_ico_parser fuzz_gif_parser fuzz_gif_palette fuzz_bmp_parser fuzz_bmp_picture)
time_each=1200
jobs=3
out=$repo/fuzz-out
build=$repo/build-fuzz
build_jobs=3
max_len=262144
timeout=25
rss_limit=2560
malloc_limit=1024
targets=()
while (($#)); do
  case "$1" in
    --time) time_each=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --out) out=$(realpath -m "$2"); shift 2 ;;
    --build) build=$(realpath -m "$2"); shift 2 ;;
    --build-jobs) build_jobs=$2; shift 2 ;;
    --max-len) max_len=$2; shift 2 ;;
    --timeout) timeout=$2; shift 2 ;;
    --rss-limit) rss_limit=$2; shift 2 ;;
    --malloc-limit) malloc_limit=$2; shift 2 ;;
    -h | --help) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
((${#targets[@]})) || targets=("${all_targets[@]}")
for t in "${targets[@]}"; do
  [[ " ${all_targets[*]} " == *" $t "* ]] || { echo "fuzz.sh: $t is not an image fuzz target (${all_targets[*]})" >&2; exit 2; }
done

# The instrumented tree: optimised for speed, assertions kept.
if [ ! -f "$build/build.ninja" ]; then
  echo "fuzz.sh: configuring $build"
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g" \
    -DWIRELARK_SANITIZE=ON -DWIRELARK_FUZZ=ON -DWIRELARK_FUZZ_COVERAGE=ON -DWIRELARK_TESTS=OFF -DWIRELARK_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
fi
echo "fuzz.sh: building ${targets[*]} in $build"
cmake --build "$build" -j "$build_jobs" --target write_fuzz_seeds "${targets[@]}" >"$build/fuzz-build.log" 2>&1 ||
  { tail -30 "$build/fuzz-build.log" >&2; exit 1; }

# The seeds are written aside and then swapped in, so that the folder never
# holds a half-written set.
mkdir -p "$out"
rm -rf "$out/seeds.new.$$"
"$build/fuzz/write_fuzz_seeds" "$out/seeds.new.$$"
rm -rf "$out/seeds"
mv "$out/seeds.new.$$" "$out/seeds"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
stamp=$(date +%Y%m%d-%H%M%S)

# One segment's figures from its log: "execs cov0 ft0 cov ft".
segment_figures() {
  awk '
    /INITED cov: / { for (i = 1; i < NF; ++i) { if ($i == "cov:") c0 = $(i + 1); if ($i == "ft:") f0 = $(i + 1) } }
    /^#[0-9]+.* cov: / { n = substr($1, 2); for (i = 1; i < NF; ++i) { if ($i == "cov:") c = $(i + 1); if ($i == "ft:") f = $(i + 1) } }
    /^stat::number_of_executed_units:/ { units = $2 }
    END { if (units != "") n = units; printf "%d %d %d %d %d\n", n, c0, f0, c, f }' "$1"
}

# Fuzzes one target for time_each seconds, in segments that end at a finding.
fuzz_target() {
  local target=$1 dir=$out/$1
  mkdir -p "$dir/corpus" "$dir/findings"
  local seeds=() line
  while IFS= read -r line; do [ -n "$line" ] && seeds+=("$line"); done <"$build/fuzz/$target.seeds"
  [ -d "$out/seeds/$target" ] && seeds+=("$out/seeds/$target")
  local before_findings
  before_findings=$(ls "$dir/findings")
  local end=$((SECONDS + time_each)) segment=0 execs=0 cov0= ft0= cov=0 ft=0 counters= errors=()
  while ((SECONDS < end - 5 && segment < 20)); do
    segment=$((segment + 1))
    local log=$dir/fuzz-$stamp-$segment.log
    # The corpus comes first: libFuzzer adds what it finds there.
    "$build/fuzz/$target" -max_total_time=$((end - SECONDS)) -timeout="$timeout" -rss_limit_mb="$rss_limit" \
      -malloc_limit_mb="$malloc_limit" -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$dir/findings/" \
      "$dir/corpus" "${seeds[@]}" >"$log" 2>&1 || true
    read -r n c0 f0 c f < <(segment_figures "$log")
    execs=$((execs + n))
    [ -n "$cov0" ] || { cov0=$c0; ft0=$f0; }
    ((c > cov)) && cov=$c
    ((f > ft)) && ft=$f
    [ -n "$counters" ] || counters=$(sed -n 's/.*(\([0-9]*\) inline 8-bit counters).*/\1/p' "$log" | head -1)
    local error
    error=$(grep -m1 -E '^==[0-9]+==ERROR|^SUMMARY: |ALARM: working on the last Unit|out-of-memory|runtime error:' "$log" || true)
    [ -n "$error" ] && errors+=("${error:0:200}")
    grep -q '^Done [0-9]* runs' "$log" && break
    # A finding among the seeds would come back at every start.
    grep -q 'INITED' "$log" || { errors+=("(while loading the seeds and corpus: not started again)"); break; }
  done
  local found
  found=$(comm -13 <(echo "$before_findings") <(ls "$dir/findings"))
  {
    printf '%-26s %12d %13s %13s  %6d  %d\n' "$target" "$execs" "$cov0->$cov" "$ft0->$ft" "$counters" \
      "$(grep -c . <<<"$found" || true)"
    ((${#errors[@]} == 0)) || printf '%s\n' "${errors[@]}" | sort | uniq -c | sed 's/^ */    /'
    ((segment == 1)) || printf '    %d starts\n' "$segment"
    for f in $found; do printf '    finding: %s\n' "$dir/findings/$f"; done
  } >"$dir/result-$stamp.txt"
}

echo "fuzz.sh: ${#targets[@]} targets, $time_each s each, $jobs at a time; results in $out"
running=0
for t in "${targets[@]}"; do
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
  echo "fuzz.sh: $(date +%T) start $t"
  fuzz_target "$t" &
  running=$((running + 1))
done
wait

summary=$out/summary-$stamp.txt
{
  echo "fuzz run $stamp: $time_each s a target, max_len $max_len, timeout $timeout s, rss limit $rss_limit MB, malloc limit $malloc_limit MB"
  printf '%-26s %12s %13s %13s  %6s  %s\n' target executions cov ft counters "new findings"
  for t in "${targets[@]}"; do cat "$out/$t/result-$stamp.txt"; done
  echo "(cov and ft: after the seeds and corpus were loaded -> at the end; counters: the inline 8-bit counters"
  echo " libFuzzer loaded; findings in $out/TARGET/findings, logs in $out/TARGET/fuzz-$stamp-*.log)"
} | tee "$summary"
