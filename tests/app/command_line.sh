#!/usr/bin/env bash
# The command line's refusals and failures: command_line.sh HEROCITY SOURCE_DIR
# Each case runs herocity with a fresh data folder and checks the exit code and what it printed.
set -u
bin=$1 src=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
failures=0

# Every case runs in the temporary folder with its data folder there (cli_check.sh).
check_dir=$data
check_args=(--data-dir "$data/d")
source "$(dirname "$0")/cli_check.sh"

check frames-negative 2 'frames' --headless --frames -5
check frames-text 2 'frames' --headless --frames abc
check frames-zero 2 'frames' --headless --frames 0
check frames-trailing 2 'frames' --headless --frames 10x
check screenshot-headless 2 'screenshot' --headless --screenshot 5:"$data/shot.png"
check screenshot-scenario 2 'screenshot' --scenario "$src/tests/scenarios/session/clock_text.scn" --screenshot 5:"$data/s.png"
check screenshot-no-display 2 'screenshot' --screenshot 5:"$data/shot.png"
check unknown-scene 1 'Nowhere.*no such scene.*log: ' --headless --quiet --frames 2 --scene Nowhere
check unknown-index 1 '"40".*no such scene' --headless --quiet --frames 2 --scene 40
check broken-scene 1 'Broken.*NoSuchComponent.*log: ' --headless --quiet --frames 2 \
    --content "$src/tests/scenarios/loading/content" --scene Broken
check level-starts-in-the-city 0 'scene "Level1" loaded \(additive\)' --headless --print-log --frames 60 --scene Level1
check level-by-index 0 'scene "Envi" loaded' --headless --print-log --frames 60 --scene 1
check test-yard-alone 0 'scene "TestYard" loaded' --headless --print-log --frames 5 --scene TestYard

# No display: one line says so, and nothing else is printed (no XDG or sound noise).
out=$(cd "$data" && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR "$bin" --data-dir "$data/d" --quiet --frames 3 2>&1)
if [ "$out" = "no display available: running headless" ]; then
    echo "ok   no-display-one-line"
else
    echo "FAIL no-display-one-line: printed:"; echo "$out" | head -10; failures=$((failures + 1))
fi

# A scenario's failure count counts failed expects; commands that fail are counted apart, and
# either makes the exit code 1.
cat >"$data/mixed.scn" <<'SCN'
load MainMenu
click /No/Such/Button
call /Nowhere gamecontroller pause
expect scene == MainMenu
expect scene == Elsewhere
SCN
check scenario-counts 1 ': 2 expects, 1 failures, 2 commands failed' --scenario "$data/mixed.scn" --quiet
cat >"$data/commands.scn" <<'SCN'
load MainMenu
click /No/Such/Button
expect scene == MainMenu
SCN
check scenario-command-failure-fails 1 ': 1 expects, 0 failures, 1 commands failed' --scenario "$data/commands.scn" --quiet
cat >"$data/bad-first.scn" <<'SCN'
frames 1
SCN
check scenario-first-scene-fails 1 'first scene.*Nowhere' --scenario "$data/bad-first.scn" --quiet --scene Nowhere

[ "$failures" = 0 ] || { echo "$failures case(s) failed"; exit 1; }
