#!/usr/bin/env bash
# Builds the game and starts it: in a window when a display is there, otherwise the headless demo.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target herocity
bin=build/release/app/herocity
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && "$bin" --has-window-support >/dev/null 2>&1; then
  exec "$bin" "$@"
fi
echo "No display: running the headless demo (tests/scenarios/demo/demo.scn)."
exec "$bin" --headless --data-dir "$(mktemp -d)" --scenario tests/scenarios/demo/demo.scn --print-log "$@"
