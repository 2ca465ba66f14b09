#!/usr/bin/env bash
# Records the replays CTest verifies, each in a window under Xvfb from a fresh start:
#   tests/replays/record.sh [HEROCITY]
# - level1_autopilot, level2_autopilot: the autopilot plays the level in the window, tapping what
#   the window drew, to the mission-complete panel;
# - level1_by_hand: xdotool clicks through the menu into level 1 and plays at the keyboard;
# - download_by_hand: xdotool opens the downloaded level, served by tools/serve_bundles.sh on
#   127.0.0.1, and walks in it (its replay needs no server: the download is in the file).
# A replay holds the hashes of the content files it read: once a level changes, its replay reports
# "recorded with other content" and must be recorded again. Needs xvfb-run and xdotool.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=$(realpath "${1:-build/dev/app/herocity}")
out=$(realpath tests/replays)
data=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$data"
}
trap cleanup EXIT
run() { xvfb-run -a -s "-screen 0 1280x720x24" "$@"; }

for level in 1 2; do
  rm -rf "$data/d"
  run "$bin" --data-dir "$data/d" --autopilot --level "$level" --record "$out/level${level}_autopilot.replay"
done

# By hand: the game in a window, driven through the X server's own mouse and keyboard. The script
# is the player: clicks where the buttons are drawn on a 1280x720 window, keys held for a while.
by_hand() {  # NAME FRAMES SCRIPT
  rm -rf "$data/d"
  run bash -c '
    set -u
    bin=$1 data=$2 file=$3 frames=$4 script=$5
    "$bin" --data-dir "$data/d" --frames "$frames" --record "$file" &
    game=$!
    win=$(xdotool search --sync --name "Hero City" | head -1)
    click() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep "${3:-1}"; }
    hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }
    sleep 3
    eval "$script"
    wait "$game"
  ' _ "$bin" "$data" "$out/$1.replay" "$2" "$3"
}

# The first-run quality (LOW), the menu advert closed, PLAY, LEVEL 1; then a walk and a fight.
by_hand level1_by_hand 1500 '
  click 265 358 2; click 1065 63 2; click 640 280 2; click 440 360 8
  click 1180 60 2
  hold w 2; hold j 0.1; sleep 0.3; hold j 0.1; sleep 0.3; hold k 0.1
  xdotool mousemove --window "$win" 700 400; xdotool mousemove --window "$win" 820 380
  hold a 1; hold space 0.1; hold d 1.5; hold f 0.1; hold w 2; hold r 0.2; hold j 0.1
'

tools/serve_bundles.sh 8765 >/dev/null 2>&1 &
server=$!
sleep 1
by_hand download_by_hand 900 '
  click 265 358 2; click 1065 63 2; click 640 280 2; click 640 548 10
  hold w 1.5; hold d 1; hold space 0.1; hold s 1
'
ls -la "$out"/*.replay
