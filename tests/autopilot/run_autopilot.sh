#!/usr/bin/env bash
# The autopilot on the shipped game from a fresh data directory:
#   run_autopilot.sh HEROCITY CONTENT SECONDS [LEVEL]
# plays LEVEL (or every level in order) with SECONDS of game time allowed per level; it fails
# unless every level is won, each at the first attempt. With no LEVEL the whole game is played
# twice with the same seed and the two logs must be identical.
set -u
bin=$1 content=$2 seconds=$3 level=${4:-}
a=$(mktemp -d) b=$(mktemp -d)
trap 'rm -rf "$a" "$b"' EXIT
args=(--headless --print-log --content "$content" --autopilot --level-time "$seconds")
[ -n "$level" ] && args+=(--level "$level")
"$bin" "${args[@]}" --data-dir "$a/data" > "$a/out.txt" 2>&1
code=$?
grep 'autopilot:' "$a/out.txt"
if [ $code -ne 0 ]; then
  echo "the autopilot did not win (exit $code)"
  exit 1
fi
# A win only on a retry is no reliable win.
if grep -q ': lost after' "$a/out.txt"; then
  echo "the autopilot lost a level before winning it"
  exit 1
fi
if [ -z "$level" ]; then
  "$bin" "${args[@]}" --data-dir "$b/data" > "$b/out.txt" 2>&1
  if ! cmp -s "$a/out.txt" "$b/out.txt"; then
    echo "a second run with the same seed logged differently:"
    diff "$a/out.txt" "$b/out.txt" | head -20
    exit 1
  fi
  echo "a second run logged the same $(wc -l < "$a/out.txt") lines"
fi
