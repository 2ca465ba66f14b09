#!/usr/bin/env bash
# Serves content/bundles/ at http://127.0.0.1:8765/ so the menu's downloaded level can be tried on
# the desktop: serve_bundles.sh [PORT]. Stop it with Ctrl+C.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8765}
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$root/content/bundles"
