#!/usr/bin/env bash
# Checks that every C++ source of ours (the files git tracks under engine/, game/, app/, tests/ and
# bench/) is laid out as the repository's .clang-format says. Prints the files that are not and
# fails; with --fix, rewrites them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null; then
  echo "check-format: clang-format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

fix=0
if [ "${1:-}" = "--fix" ]; then fix=1; fi

mapfile -d '' files < <(git ls-files -z -- 'engine/*.cpp' 'engine/*.hpp' 'game/*.cpp' 'game/*.hpp' \
  'app/*.cpp' 'app/*.hpp' 'tests/*.cpp' 'tests/*.hpp' 'bench/*.cpp' 'bench/*.hpp')
if [ ${#files[@]} -eq 0 ]; then
  echo "check-format: no sources found" >&2
  exit 1
fi

if [ $fix -eq 1 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P 4 -n 50 clang-format -i
  exit 0
fi

bad=$(printf '%s\0' "${files[@]}" | xargs -0 -P 4 -n 50 clang-format --dry-run 2>&1 \
  | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
  echo "These files are not formatted (scripts/check-format.sh --fix rewrites them):" >&2
  echo "$bad" >&2
  exit 1
fi
