#!/bin/sh
# Plays every scenario in this folder in a window (under Xvfb when no display is set) and saves
# their screenshots into docs/screenshots/. Re-run it after any change to how the game looks:
#   tools/screenshots/shoot.sh [SCENARIO.scn ...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
game=${HEROCITY:-$root/build/dev/app/herocity}
out=$root/docs/screenshots
mkdir -p "$out"
[ $# -gt 0 ] || set -- "$here"/*.scn
status=0
for scenario in "$@"; do
    scenario=$(cd "$(dirname "$scenario")" && pwd)/$(basename "$scenario")
    data=$(mktemp -d)
    log=$data/scenario.log
    # Screenshot paths in a scenario are relative to the output folder.
    if [ -n "${DISPLAY:-}" ]; then
        (cd "$out" && "$game" --data-dir "$data" --quality "${QUALITY:-2}" --scenario "$scenario" --window) >"$log" 2>&1 || { status=1; cat "$log"; }
    else
        (cd "$out" && xvfb-run -a -s "-screen 0 1280x720x24" "$game" --data-dir "$data" --quality "${QUALITY:-2}" \
            --scenario "$scenario" --window) >"$log" 2>&1 || { status=1; cat "$log"; }
    fi
    rm -rf "$data"
    echo "$(basename "$scenario"): done"
done
ls "$out"
exit $status
