#!/usr/bin/env bash
# The same scenario, seed and content twice: the printed logs must be identical byte for byte.
set -eu
bin=$1 content=$2 file=$3
a=$(mktemp -d) b=$(mktemp -d)
trap 'rm -rf "$a" "$b"' EXIT
"$bin" --headless --print-log --content "$content" --data-dir "$a/data" --scenario "$file" > "$a/out.txt"
"$bin" --headless --print-log --content "$content" --data-dir "$b/data" --scenario "$file" > "$b/out.txt"
if ! cmp -s "$a/out.txt" "$b/out.txt"; then
  diff "$a/out.txt" "$b/out.txt" | head -20
  exit 1
fi
lines=$(wc -l < "$a/out.txt")
[ "$lines" -gt 3 ] || { echo "the run printed almost nothing ($lines lines)"; exit 1; }
echo "identical logs, $lines lines"
