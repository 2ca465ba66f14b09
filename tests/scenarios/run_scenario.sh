#!/usr/bin/env bash
# Runs one scenario headless with a fresh data directory, twice in separate processes:
#   run_scenario.sh HEROCITY CONTENT FILE
# The result is the first run's exit code; the two logs must also be identical byte for byte,
# since the same seed, content and scenario must give the same run.
set -u
bin=$1 content=$2 file=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" --headless --print-log --content "$content" --data-dir "$work/a" --scenario "$file" >"$work/a.log" 2>&1
status=$?
"$bin" --headless --print-log --content "$content" --data-dir "$work/b" --scenario "$file" >"$work/b.log" 2>&1
# The data directory's own path may appear in messages; it is the one thing allowed to differ.
sed -e "s|$work/a|DATA|g" "$work/a.log" >"$work/a.txt"
sed -e "s|$work/b|DATA|g" "$work/b.log" >"$work/b.txt"
[ $status -eq 0 ] || cat "$work/a.log"
if ! cmp -s "$work/a.txt" "$work/b.txt"; then
  echo "not deterministic: two runs of $file printed different logs:"
  diff "$work/a.txt" "$work/b.txt" | head -20
  exit 1
fi
exit $status
