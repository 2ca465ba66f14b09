#!/usr/bin/env bash
# Records the replays CTest verifies, each in a window under Xvfb from a fresh start:
#   tests/replays/record.sh [HEROCITY]
# - level1_autopilot, level2_autopilot: the autopilot plays the level in the window, tapping what
#   the window drew, to the mission-complete panel;
# - menu_by_hand: xdotool, at the mouse and the keyboard of the X server, clicks the first-run
#   quality choice and then goes on clicking and pressing keys (its later clicks do not get past
#   the menu advert within its 600 frames);
# - level1_by_hand: the same hands close the menu advert, choose LOW, PLAY and LEVEL 1, close the
#   level's advert and fight the thugs with the keyboard (jump, stomp, punch, turn, rage) for about
#   a minute; the level is not won in that time (the script is a poor fighter). HC_REPLAYS_BY_HAND
#   names the games played by hand to record (default: all of them).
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
  case " ${HC_REPLAYS_BY_HAND:-menu_by_hand level1_by_hand} " in *" $1 "*) ;; *) return 0 ;; esac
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

# The menu advert closes after its five seconds, the quality choice, PLAY, LEVEL 1, the level's
# advert; then a walk up the street and a fight. Timed for a window at about 60 frames a second.
by_hand level1_by_hand 4800 '
  sleep 5; click 1065 63 1; click 265 358 1.5; click 640 280 1.5; click 280 210 6.5; click 1065 63 1
  xdotool keydown w keydown a; sleep 0.6; xdotool keyup a; sleep 1.2; xdotool keyup w
  for i in $(seq 1 20); do
    hold space 0.1; sleep 0.3; hold f 0.1; sleep 0.8; hold j 0.1; sleep 0.3; hold j 0.1; sleep 0.3
    hold d 0.12; hold r 1.0
  done
'

ls -la "$out"/*.replay
