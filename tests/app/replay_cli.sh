#!/usr/bin/env bash
# Recording, replaying and verifying from the command line: replay_cli.sh HEROCITY SOURCE_DIR
# A short headless recording is verified, then damaged in each way a replay can be: other content,
# another log, a cut-off file, a file that is no replay. Each must fail with its own exit code and
# a message that says what is wrong.
set -u
bin=$1 src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Every case runs in the temporary folder (cli_check.sh); recording cases name their data folder.
check_dir=$work
check_args=()
source "$(dirname "$0")/cli_check.sh"

rec=$work/menu.replay
# The menu, then level 1 started as the player starts it: the city and the level load.
check record 0 'replay of 200 frames written' --headless --quiet --data-dir "$work/d" --frames 200 --scene 1 \
    --record "$rec"
if ! grep -Eq '^end 200 [0-9a-f]{16}$' "$rec"; then echo "FAIL record-ends: no end line"; failures=$((failures + 1)); fi
# Verifying touches no data folder: the recording's preferences live in memory.
export XDG_DATA_HOME=$work/xdg
check verify 0 'replay verified: 200 frames' --verify "$rec"
if [ -e "$work/xdg" ]; then echo "FAIL verify-writes-nothing: $work/xdg was made"; failures=$((failures + 1)); fi
check replay-headless 0 'replay played: 200 frames' --headless --quiet --replay "$rec"
# Verifying prints its verdict alone; with --print-log the replayed game's log comes first.
check verify-print-log 0 'scene "Level1" loaded \(additive\)' --verify "$rec" --print-log
if env -u DISPLAY "$bin" --verify "$rec" 2>&1 | grep -q 'loaded'; then
    echo "FAIL verify-quiet: --verify printed the log"; failures=$((failures + 1))
fi

# Frames missing: the replay ends short of the recorded run.
awk '/^f /{n++} !(/^f / && n>190)' "$rec" > "$work/short.replay"
check frames-missing 1 'after 190 frames, recorded [0-9a-f]{16} after 200 frames' --verify "$work/short.replay"
# The recorded digest itself altered.
sed 's/^end \([0-9]*\) .*/end \1 0000000000000000/' "$rec" > "$work/other-digest.replay"
check other-digest 1 'recorded 0000000000000000' --verify "$work/other-digest.replay"

# Other content: a scene the recording read has changed.
cp -r "$src/content" "$work/content"
printf '\n' >> "$work/content/scenes/Envi.json"
check other-content 1 'recorded with other content.*scenes/Envi.json changed' --verify "$rec" --content "$work/content"
rm -rf "$work/content"
# A file list that does not match its version is no recording of any content.
sed '0,/^file /s/^file \([0-9a-f-]*\) /file \1 x/' "$rec" > "$work/tampered-list.replay"
check tampered-content-list 1 'recorded with other content' --verify "$work/tampered-list.replay"

# A recording cut off (the run was killed): played as far as it goes, not verified.
grep -v '^end \|^file \|^content ' "$rec" > "$work/cut.replay"
check cut-verify 1 'no end line' --verify "$work/cut.replay"
check cut-replay 0 'replayed 200 frames' --headless --quiet --replay "$work/cut.replay"

printf 'not a replay\n' > "$work/text.replay"
check not-a-replay 2 'text.replay: line 1: not a replay file' --verify "$work/text.replay"
check missing-file 2 'cannot read the replay' --verify "$work/none.replay"
printf 'herocity-replay 1\nf 0.01\nd 200 0 0 0 0 0 0 0 0 0 0 0 0 .\n' > "$work/bad-event.replay"
check bad-event 2 'line 3: malformed input action' --verify "$work/bad-event.replay"
check record-scenario 2 'not a scenario' --record "$work/x.replay" --scenario "$src/tests/scenarios/session/clock_text.scn"
check replay-and-record 2 'not with --record' --verify "$rec" --record "$work/y.replay"
check record-unwritable 2 'cannot write the replay' --headless --quiet --data-dir "$work/d" --frames 2 \
    --record "$work/no/such/dir/x.replay"

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
