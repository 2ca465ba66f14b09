#!/usr/bin/env bash
# The autopilot on the shipped game from a fresh data directory:
#   run_autopilot.sh HEROCITY CONTENT SECONDS [LEVEL [MUST_LOG]]
# plays LEVEL (a number or a range such as 1-7; default 1-7, every level in order) with SECONDS of
# game time allowed per level; it fails unless every level is won, each at the first attempt. The
# downloadable level's bundle is served from content/bundles/ by a local server on a free port.
# With no LEVEL the whole game is played twice with the same seed and the two logs must be
# identical up to the downloaded level, whose bundle comes when the network brings it. MUST_LOG, a
# grep pattern, must match a line of the pilot's log (a level's own play, such as its throws).
set -u
bin=$1 content=$2 seconds=$3 level=${4:-} must_log=${5:-}
a=$(mktemp -d) b=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$a" "$b"' EXIT
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$content/bundles" > "$a/server.txt" 2>&1 &
server=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$a/server.txt" | head -1)
  [ -n "$port" ] && break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "the bundle server did not start:"; cat "$a/server.txt"
  exit 1
fi
export NO_PROXY=127.0.0.1,localhost
args=(--headless --print-log --content "$content" --autopilot --level-time "$seconds"
      --bundle-origin "http://127.0.0.1:$port" --level "${level:-1-7}")
"$bin" "${args[@]}" --data-dir "$a/data" > "$a/out.txt" 2>&1
code=$?
grep 'autopilot:' "$a/out.txt"
if [ $code -ne 0 ]; then
  echo "the autopilot did not win (exit $code)"
  exit 1
fi
if [ -n "$must_log" ] && ! grep -q "autopilot: .*$must_log" "$a/out.txt"; then
  echo "the autopilot's log has no line matching \"$must_log\""
  exit 1
fi
# A win only on a retry is no reliable win.
if grep -q ': lost after' "$a/out.txt"; then
  echo "the autopilot lost a level before winning it"
  exit 1
fi
if [ -z "$level" ]; then
  "$bin" "${args[@]}" --data-dir "$b/data" > "$b/out.txt" 2>&1
  # The downloaded level's bundle arrives when the network brings it, a frame sooner or later:
  # the runs must log the same up to its choice in the menu.
  for run in "$a" "$b"; do
    sed '/autopilot: level 7: chosen in the menu/q' "$run/out.txt" > "$run/game.txt"
  done
  if ! cmp -s "$a/game.txt" "$b/game.txt"; then
    echo "a second run with the same seed logged differently:"
    diff "$a/game.txt" "$b/game.txt" | head -20
    exit 1
  fi
  echo "a second run logged the same $(wc -l < "$a/game.txt") lines up to the downloaded level"
fi
