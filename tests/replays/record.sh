#!/usr/bin/env bash
# Records the replays CTest verifies, each in a window under Xvfb from a fresh start:
#   tests/replays/record.sh [HEROCITY]
# - level1_autopilot, level2_autopilot: the autopilot plays the level in the window, tapping what
#   the window drew, to the mission-complete panel;
# - menu_by_hand: xdotool, at the mouse and the keyboard of the X server, clicks the first-run
#   quality choice and then goes on clicking and pressing keys (its later clicks do not get past
#   the menu advert within its 600 frames);
# - level1_won_by_hand: the same hands close the menu advert, choose LOW, PLAY and LEVEL 1, close
#   the level's advert, skip the opening and fight the thugs with the keyboard (a step up the
#   street, jump, stomp, two punches, rage) until the mission is complete;
# - level1_lost_by_hand: the same way into level 1, a walk towards the thugs, and the hero stands
#   and never strikes back: they beat him, game over.
# The hands watch the game's log (in the recording's data folder) as a player watches the screen:
# each click waits for what it answers (the advert shown, the level loaded), so a slow machine
# changes only the timing. A game played by hand is recorded again (up to three times) when its
# replay, verified headless, does not end in the mission result it was played for.
# HC_REPLAYS_BY_HAND names the games played by hand to record (default: all of them).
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
failed=0

# check NAME RESULT: the recording, verified headless, ends in RESULT.
check() {
  if tests/replays/verify.sh "$bin" "$out/$1.replay" "$2"; then return 0; fi
  echo "record.sh: $1 does not end in \"$2\""
  return 1
}

[ "${HC_REPLAYS_BY_HAND_ONLY:-0}" = 1 ] || for level in 1 2; do
  rm -rf "$data/d"
  run "$bin" --data-dir "$data/d" --autopilot --level "$level" --record "$out/level${level}_autopilot.replay"
  check "level${level}_autopilot" "level $level: mission complete" || failed=1
done

[ "${HC_REPLAYS_AUTOPILOT_ONLY:-0}" = 1 ] && { ls -la "$out"/*.replay; exit "$failed"; }

# By hand: the game in a window, driven through the X server's own mouse and keyboard. The script
# is the player: clicks where the buttons are drawn on a 1280x720 window, keys held for a while.
# Helpers the scripts use:
#   click X Y [PAUSE]       a left click at the window's X,Y, then PAUSE seconds (default 1)
#   hold KEY SECONDS        a key held down that long
#   await TEXT [SECONDS]    wait until a line of the game's log newer than the last awaited one
#                           holds TEXT (default: up to 120 s); fails if it never comes
#   until_seen TEXT CMD...  repeat CMD (a click) every two seconds until a new log line holds TEXT
#   closing_adverts_until TEXT SECONDS   close each advert that comes up (game time stands still
#                           behind it) until a new log line holds TEXT
#   finish                  a moment more, then close the game as a player closes its window
by_hand() {  # NAME RESULT FRAMES SCRIPT
  case " ${HC_REPLAYS_BY_HAND:-menu_by_hand level1_won_by_hand level1_lost_by_hand} " in
    *" $1 "*) ;;
    *) return 0 ;;
  esac
  local try
  for try in 1 2 3; do
    rm -rf "$data/d"
    run bash -c '
      set -u
      bin=$1 data=$2 file=$3 frames=$4 script=$5
      log=$data/d/logs/last-run.log
      "$bin" --data-dir "$data/d" --frames "$frames" --record "$file" &
      game=$!
      win=$(xdotool search --sync --name "Hero City" | head -1)
      # Once the game has ended (its frames done), the hands have nothing left to press.
      click() { kill -0 "$game" 2>/dev/null && xdotool mousemove --window "$win" "$1" "$2" click 1; sleep "${3:-1}"; }
      hold() { kill -0 "$game" 2>/dev/null && xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1" 2>/dev/null; }
      seen=0
      new_line() { tail -n +$((seen + 1)) "$log" 2>/dev/null | grep -nF -m1 -- "$1" | cut -d: -f1; }
      await() {
        local n end=$((SECONDS + ${2:-120}))
        while [ $SECONDS -lt $end ]; do
          n=$(new_line "$1")
          if [ -n "$n" ]; then seen=$((seen + n)); return 0; fi
          kill -0 "$game" 2>/dev/null || break
          sleep 0.2
        done
        echo "record.sh: the game never logged \"$1\"" >&2
        return 1
      }
      until_seen() {
        local text=$1 i n
        shift
        for i in $(seq 1 15); do
          "$@"
          n=$(new_line "$text")
          if [ -n "$n" ]; then seen=$((seen + n)); return 0; fi
          sleep 1
        done
        echo "record.sh: no \"$text\" after 15 tries" >&2
        return 1
      }
      closing_adverts_until() {
        local n end=$((SECONDS + $2))
        while [ $SECONDS -lt $end ]; do
          n=$(new_line "$1")
          if [ -n "$n" ]; then seen=$((seen + n)); return 0; fi
          n=$(new_line "ads: showing")
          if [ -n "$n" ]; then
            seen=$((seen + n)); sleep 1
            until_seen "audio back after an advert" click 1065 63 1 || return 1
          fi
          kill -0 "$game" 2>/dev/null || break
          sleep 0.5
        done
        echo "record.sh: the game never logged \"$1\"" >&2
        return 1
      }
      finish() { sleep 2; kill -TERM "$game"; }
      sleep 2
      eval "$script" || kill -TERM "$game"
      wait "$game"
    ' _ "$bin" "$data" "$out/$1.replay" "$3" "$4" || true
    [ -z "$2" ] && return 0
    check "$1" "$2" && return 0
    echo "record.sh: $1, try $try: played again"
  done
  failed=1
}

# The first-run quality (LOW), the menu advert closed, PLAY, LEVEL 1; then a walk and a fight.
by_hand menu_by_hand "" 600 '
  sleep 1; click 265 358 5; click 1065 63 2; click 1065 63 2; click 640 280 3; click 440 360 8
  click 1180 60 2
  hold w 2; hold j 0.1; sleep 0.3; hold j 0.1; sleep 0.3; hold k 0.1
  xdotool mousemove --window "$win" 700 400; xdotool mousemove --window "$win" 820 380
  hold a 1; hold space 0.1; hold d 1.5; hold f 0.1; hold w 2; hold r 0.2; hold j 0.1
'

# From the start to the opening of level 1: the menu advert closed once its close button shows,
# LOW, PLAY, LEVEL 1, the advert of the level choice closed (the level loads behind it), the
# opening skipped: SKIP pressed once, in the top letterbox bar. A second click would land in
# play, where the left button shoots.
into_level1='
  await "ads: showing"
  until_seen "audio back after an advert" click 1065 63 1
  click 265 358 1; await "quality level 0"
  click 640 280 2; click 280 210 1
  await "ads: showing"
  until_seen "audio back after an advert" click 1065 63 1
  await "scene \"Level1\" loaded"
  sleep 2; click 1075 45 2
'

# Fights until the log says the mission is complete (the waves come up the street: each round
# steps towards them).
by_hand level1_won_by_hand "level 1: mission complete" 30000 "$into_level1"'
  hold w 1.8
  for i in $(seq 1 80); do
    hold w 0.3
    hold space 0.1; sleep 0.3; hold f 0.1; sleep 0.8; hold j 0.1; sleep 0.3; hold j 0.1; sleep 0.3
    hold r 1.0
    [ -n "$(new_line "level 1: mission complete")" ] && break
  done
  await "level 1: mission complete" 10 && finish
'

# Walks up the street towards the first wave and stands there, his hands off the keys: the thugs
# come and beat him. (A step away after their first blows would leave them standing in their walk
# band, out of reach, for ever.) The advert of his fall is closed; the game-over panel follows.
by_hand level1_lost_by_hand "level 1: game over" 30000 "$into_level1"'
  hold w 1.8
  closing_adverts_until "level 1: game over" 300 && finish
'

ls -la "$out"/*.replay
exit "$failed"
