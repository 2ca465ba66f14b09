#!/bin/sh
# Mean frame time and peak memory of the game in a window, at one quality level, under Xvfb when
# no display is set. Two runs of different lengths take the start-up cost out of the mean.
#   tools/frame_time.sh [SCENE] [QUALITY] [FRAMES]      (defaults: Envi 0 600)
set -eu
scene=${1:-Envi}
quality=${2:-0}
frames=${3:-600}
root=$(cd "$(dirname "$0")/.." && pwd)
game=${HEROCITY:-$root/build/dev/app/herocity}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
run() {
    if [ -n "${DISPLAY:-}" ]; then
        /usr/bin/time -f "%e %M" "$game" --data-dir "$data" --scene "$scene" --quality "$quality" --frames "$1" \
            2>&1 >/dev/null | tail -n 1
    else
        xvfb-run -a -s "-screen 0 1280x720x24" /usr/bin/time -f "%e %M" "$game" --data-dir "$data" \
            --scene "$scene" --quality "$quality" --frames "$1" 2>&1 >/dev/null | tail -n 1
    fi
}
short=$(run 60)
long=$(run $((frames + 60)))
echo "$short $long" | awk -v n="$frames" -v scene="$scene" -v q="$quality" '{
    ms = ($3 - $1) * 1000 / n
    printf "%s quality %d: %.2f ms a frame (%.0f fps) over %d frames, peak RSS %.0f MB\n", scene, q, ms, 1000 / ms, n, $4 / 1024
}'
