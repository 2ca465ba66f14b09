#!/usr/bin/env bash
# Runs one scenario headless with a fresh data directory: run_scenario.sh HEROCITY CONTENT FILE
set -u
bin=$1 content=$2 file=$3
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$bin" --headless --quiet --content "$content" --data-dir "$data" --scenario "$file"
