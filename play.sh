#!/usr/bin/env bash
# Builds the game and starts it: in a window when a display is there, passing on its arguments.
# Without a display it runs headless: with the given arguments when there are any, otherwise the
# demo scenario. A headless run keeps its data in a temporary folder, removed when it ends.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target herocity
bin=build/release/app/herocity
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && "$bin" --has-window-support >/dev/null 2>&1; then
  exec "$bin" "$@"
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
if [ $# -gt 0 ]; then
  echo "No display: running headless with the given arguments."
  "$bin" --headless --data-dir "$data" --print-log "$@"
else
  echo "No display: running the headless demo (tests/scenarios/demo/demo.scn)."
  "$bin" --headless --data-dir "$data" --scenario tests/scenarios/demo/demo.scn --print-log
fi
