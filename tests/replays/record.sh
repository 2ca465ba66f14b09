#!/usr/bin/env bash
# Records the replays CTest verifies, each in a window under Xvfb from a fresh start:
#   tests/replays/record.sh [HEROCITY]
# - level1_autopilot, level2_autopilot: the autopilot plays the level in the window, tapping what
#   the window drew, to the mission-complete panel;
# - menu_by_hand: xdotool, at the mouse and the keyboard of the X server, clicks the first-run
#   quality choice and then goes on clicking and pressing keys (its later clicks do not get past
#   the menu yet: the script's timing against the menu advert needs work).
# A replay holds the hashes of the content files it read: once a level changes, its replay reports
# "recorded with other content" and must be recorded again. Needs xvfb-run and xdotool.
# HC_REPLAYS_AUTOPILOT_ONLY=1 records only the autopilot's levels (no xdotool needed);
# HC_REPLAYS_BY_HAND_ONLY=1 only the games played by hand.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=$(realpath "${1:-build/dev/app/herocity}")
out=$(realpath tests/replays)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
run() { xvfb-run -a -s "-screen 0 1280x720x24" "$@"; }

[ "${HC_REPLAYS_BY_HAND_ONLY:-0}" = 1 ] || for level in 1 2; do
  rm -rf "$data/d"
  run "$bin" --data-dir "$data/d" --autopilot --level "$level" --record "$out/level${level}_autopilot.replay"
done

[ "${HC_REPLAYS_AUTOPILOT_ONLY:-0}" = 1 ] && { ls -la "$out"/*.replay; exit 0; }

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
by_hand menu_by_hand 600 '
  click 265 358 5; click 1065 63 2; click 1065 63 2; click 640 280 3; click 440 360 8
  click 1180 60 2
  hold w 2; hold j 0.1; sleep 0.3; hold j 0.1; sleep 0.3; hold k 0.1
  xdotool mousemove --window "$win" 700 400; xdotool mousemove --window "$win" 820 380
  hold a 1; hold space 0.1; hold d 1.5; hold f 0.1; hold w 2; hold r 0.2; hold j 0.1
'

ls -la "$out"/*.replay
