#!/usr/bin/env bash
# Runs every benchmark in a release build and prints one table: measure, value, goal, met or not.
# Exits 1 when any goal is missed (or a bench could not run). Not run by CI: shared machines are
# noisy; run it on a quiet machine.
#
#   bench/check.sh                 # everything
#   bench/check.sh storage prefs   # only the benches whose names contain these words
#
# Each bench prints lines "GOAL|measure|value|goal|met[|why not]"; benches repeat their runs and the
# median counts. HC_BENCH_REPS sets the repetitions (default 3). Times are CPU time unless the goal says
# wall time (frame rates, durable writes).
set -u
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${HC_BENCH_BUILD:-$ROOT/build/release}
REPS=${HC_BENCH_REPS:-3}

cmake --preset release >/dev/null || exit 1
targets="storage_bench world_bench enemy_pass_bench nav_bench prefs_bench render_bench city_frame_bench loading_bench herocity"
cmake --build --preset release -j "${HC_BENCH_JOBS:-8}" --target $targets >/dev/null || {
  echo "build failed" >&2
  exit 1
}

filters=("$@")
selected() {
  [ ${#filters[@]} -eq 0 ] && return 0
  for f in "${filters[@]}"; do [[ $1 == *"$f"* ]] && return 0; done
  return 1
}

rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
failed=0

run_bench() {  # run_bench NAME BINARY [args...]
  local name=$1 bin=$2
  shift 2
  selected "$name" || return 0
  echo "== $name" >&2
  local out
  if [ ! -x "$bin" ]; then
    echo "GOAL|$name|not built|runs|MISSED" >>"$rows"
    failed=1
    return 0
  fi
  out=$("$bin" --benchmark_repetitions="$REPS" --benchmark_report_aggregates_only=true "$@" 2>&1)
  local rc=$?
  printf '%s\n' "$out" | grep '^GOAL|' >>"$rows"
  if ! printf '%s\n' "$out" | grep -q '^GOAL|'; then
    echo "GOAL|$name ran|exit $rc|goals reported|MISSED" >>"$rows"
  fi
  [ $rc -eq 0 ] || failed=1
}

run_bench storage "$BUILD/bench/core/storage_bench"
run_bench world "$BUILD/bench/world/world_bench"
run_bench enemies "$BUILD/bench/enemies/enemy_pass_bench"
run_bench city "$BUILD/bench/city/city_frame_bench"
run_bench loading "$BUILD/bench/loading/loading_bench"
run_bench nav "$BUILD/bench/nav/nav_bench"
run_bench prefs "$BUILD/bench/prefs/prefs_bench"
# Draws on a private Xvfb with Mesa's software rasteriser when there is no display.
run_bench render "$BUILD/bench/render/render_bench" --benchmark_filter='BM_City|BM_Hud'

# The game itself, the city with a level, at each quality level in its own process
# (bench/render/game_frames.sh: HC_RENDER_CORES, LP_NUM_THREADS).
if selected game-render; then
  echo "== game-render" >&2
  out=$("$ROOT/bench/render/game_frames.sh" "$BUILD/app/herocity")
  [ $? -eq 0 ] || failed=1
  printf '%s\n' "$out" | grep '^GOAL|' >>"$rows"
  printf '%s\n' "$out" | grep '^INFO|' | cut -d'|' -f2- >&2
fi

grep -Eq '\|MISSED(\||$)' "$rows" && failed=1
awk -F'|' 'BEGIN { printf "%-58s %16s %16s  %s\n", "measure", "value", "goal", "met"
                   printf "%-58s %16s %16s  %s\n", "-------", "-----", "----", "---" }
           { printf "%-58s %16s %16s  %s%s\n", $2, $3, $4, $5, (NF > 5 ? " (" $6 ")" : "") }' "$rows"
exit $failed
