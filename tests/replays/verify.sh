#!/usr/bin/env bash
# Verifies one recorded game headless: verify.sh HEROCITY FILE [RESULT]
# The replay must give the recorded log; with RESULT ("level 1: mission complete", "level 1: game
# over") the last mission result in that log must be RESULT, so a recording that never reached its
# result, or that reaches another one, fails here even when its digest matches.
set -u
bin=$1 file=$2 want=${3:-}
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --verify "$file" --print-log 2>&1)
code=$?
if [ "$code" != 0 ]; then
    echo "FAIL: --verify exited $code"; grep -v '^\[' <<<"$out"; exit 1
fi
grep -E '^replay verified: ' <<<"$out"
[ -n "$want" ] || exit 0
last=$(grep -Eo 'info: level [0-9]+: (mission complete|game over)$' <<<"$out" | tail -1)
last=${last#info: }
if [ "$last" != "$want" ]; then
    echo "FAIL: the replayed game ends in \"${last:-no mission result}\", expected \"$want\""; exit 1
fi
echo "mission result: $last"
