#!/usr/bin/env bash
# Window runs under Xvfb: on a machine with no sound device one line says so, and none of the sound
# libraries' own errors; a screenshot that cannot be written fails the run. window_quiet.sh HEROCITY
set -u
bin=$1
data=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$data"
}
trap cleanup EXIT

# Our own X server. -displayfd lets Xvfb pick a free display and report it once it accepts clients;
# xvfb-run -a guesses a free number first and races the other Xvfb servers the tests start at once.
mkfifo "$data/displayfd"
Xvfb -displayfd 3 -screen 0 640x360x24 -nolisten tcp 3>"$data/displayfd" >"$data/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 60 display_number <"$data/displayfd" || { cat "$data/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$display_number"

shot=$(LIBGL_ALWAYS_SOFTWARE=1 "$bin" --data-dir "$data/d" --frames 10 \
    --screenshot 3:"$data/no/such/folder/shot.png" 2>&1)
shot_code=$?
[ "$shot_code" = 1 ] || { echo "$shot"; echo "FAIL: an unwritable screenshot ended with exit $shot_code"; exit 1; }
grep -q 'screenshot' <<<"$shot" || { echo "$shot"; echo "FAIL: no word of the screenshot"; exit 1; }

# No sound device here: no ALSA nodes, no sound server, no driver chosen.
if [ -e /dev/snd ]; then
    echo "this machine has /dev/snd; the no-sound-device case cannot be shown here"
    exit 0
fi
out=$(env -u SDL_AUDIODRIVER -u PULSE_SERVER XDG_RUNTIME_DIR="$data" LIBGL_ALWAYS_SOFTWARE=1 \
    "$bin" --data-dir "$data/d" --frames 5 2>&1)
code=$?
echo "$out"
[ "$code" = 0 ] || { echo "FAIL: exit $code"; exit 1; }
[ "$(grep -c 'no sound device' <<<"$out")" = 1 ] || { echo "FAIL: expected one no-sound-device line"; exit 1; }
if grep -q 'ALSA' <<<"$out"; then echo "FAIL: ALSA noise"; exit 1; fi
echo ok
