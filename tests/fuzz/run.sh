#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UBSan) and runs each one: first over its
# saved crash inputs in tests/fuzz/regressions/TARGET/ (each must now pass), then fuzzing for
# SECONDS from a corpus seeded with the game's own content and test files.
#   tests/fuzz/run.sh [SECONDS] [TARGET...]     default 60 s, every target
# Fails when a target crashes, leaks or trips UBSan; the input is kept in build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(scene anim bundle download_index scenario replay)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" $(printf -- '--target fuzz_%s ' "${targets[@]}")

out=build/fuzz
mkdir -p "$out/artifacts"
seed() {  # TARGET FILES...: copies seed files into the target's corpus
  local dir="$out/corpus/$1"; shift
  mkdir -p "$dir"
  for f in "$@"; do [ -f "$f" ] && cp "$f" "$dir/$(echo "$f" | tr '/' '_')"; done
  return 0
}
seed scene content/scenes/*.json content/templates/*.json content_src/level_bundle/scenes/*.json \
  content_src/level7_bundle/scenes/*.json \
  tests/scenarios/*/content/scenes/*.json
seed anim content/anim/*.json content/anim/clips/*.json content/anim/rigs/*.json content/timelines/*.json
seed bundle content/bundles/*.bundle
seed download_index tests/fuzz/seeds/download_index/*
seed scenario $(find tests/scenarios -name '*.scn' | sort | head -200)
seed replay tests/replays/*.replay

# AddressSanitizer's leak check stays on; allocator limits keep a bomb from taking the machine.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
pids=()
for t in "${targets[@]}"; do
  bin="$out/tests/fuzz/fuzz_$t"
  regress="tests/fuzz/regressions/$t"
  (
    if [ -d "$regress" ] && [ -n "$(ls -A "$regress")" ]; then
      "$bin" -rss_limit_mb=2048 "$regress"/* >"$out/$t.regressions.log" 2>&1 ||
        { echo "fuzz_$t: a saved crash input fails again (see $out/$t.regressions.log)"; exit 1; }
    fi
    "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 -timeout=20 \
      -artifact_prefix="$out/artifacts/$t-" "$out/corpus/$t" >"$out/$t.log" 2>&1 ||
      { echo "fuzz_$t: failed (see $out/$t.log; input in $out/artifacts/)"; exit 1; }
    echo "fuzz_$t: $(grep -o 'Done [0-9]* runs' "$out/$t.log" | tail -1 | awk '{print $2}') executions" \
      "in ${seconds} s, no crash"
  ) &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
