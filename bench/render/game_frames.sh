#!/usr/bin/env bash
# The game itself in a window at 1280x720 on the software rasteriser (Mesa's llvmpipe under a
# private Xvfb when no display is set): the city "Envi" with its first level, once per quality
# level, each in its own process. Prints "GOAL|..." lines (frame rate and peak memory against their
# goals) and one "INFO|..." line per level with CPU time, draw calls and instances per frame.
#
#   bench/render/game_frames.sh [HEROCITY]
#
# HC_RENDER_CORES   the cores the game may use (default 2-5); LP_NUM_THREADS defaults to their count
# HC_RENDER_SKIP    seconds skipped before measuring: loading and the first shader compiles (25)
# HC_RENDER_FRAMES  frames measured per level (120)
# HC_RENDER_SCENE   scene measured (Envi)
# HC_RENDER_SCALE   one render scale for every level (default: each level's own)
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
game=${1:-${HEROCITY:-$root/build/release/app/herocity}}
cores=${HC_RENDER_CORES:-2-5}
skip=${HC_RENDER_SKIP:-25}
frames=${HC_RENDER_FRAMES:-120}
scene=${HC_RENDER_SCENE:-Envi}
scale=${HC_RENDER_SCALE:-}
count_cores() {  # "2-5,8" -> 5
    local n=0 part
    IFS=, read -ra parts <<<"$1"
    for part in "${parts[@]}"; do
        if [[ $part == *-* ]]; then n=$((n + ${part#*-} - ${part%-*} + 1)); else n=$((n + 1)); fi
    done
    echo $n
}
export LP_NUM_THREADS=${LP_NUM_THREADS:-$(count_cores "$cores")}
fps_goal=(60 30 20)
status=0
if [ ! -x "$game" ]; then
    echo "GOAL|game render ($game)|not built|runs|MISSED"
    exit 1
fi
echo "INFO|game: cores $cores, $LP_NUM_THREADS rasteriser threads, $skip s skipped, $frames frames measured"
for q in 0 1 2; do
    data=$(mktemp -d)
    cmd=(taskset -c "$cores" "$game" --data-dir "$data" --scene "$scene" --quality "$q" --frame-stats "$skip"
         --frames "$frames")
    [ -n "$scale" ] && cmd+=(--render-scale "$scale")
    if [ -n "${DISPLAY:-}" ]; then
        out=$("${cmd[@]}" 2>/dev/null)
    else
        out=$(xvfb-run -a -s "-screen 0 1280x720x24" "${cmd[@]}" 2>/dev/null)
    fi
    rm -rf "$data"
    line=$(printf '%s\n' "$out" | grep '^frame stats:' | tail -n 1)
    label="game $scene 1280x720 quality $q"
    if [ -z "$line" ] || [[ $line == *"no frame measured"* ]]; then
        echo "GOAL|$label frame rate|no frames|>= ${fps_goal[$q]} fps|MISSED"
        echo "GOAL|$label peak RSS|no frames|<= 200 MB|MISSED"
        status=1
        continue
    fi
    num() {  # num REGEX: the first group of REGEX in the line
        [[ $line =~ $1 ]] && echo "${BASH_REMATCH[1]}" || echo -1
    }
    fps=$(num '\(([0-9.]+) fps\)')
    rss=$(num 'peak RSS ([0-9.]+) MB')
    cpu=$(num 'CPU ([0-9.]+) ms a frame')
    main=$(num 'main thread ([0-9.]+)\)')
    draws=$(num 'draw calls ([0-9.]+ \([^)]*\))')
    drawn=$(num 'drawn ([0-9]+)')
    picture=$(num 'picture ([0-9]+x[0-9]+)')
    fps_met=$(awk -v v="$fps" -v g="${fps_goal[$q]}" 'BEGIN { print (v >= g) ? "met" : "MISSED" }')
    rss_met=$(awk -v v="$rss" 'BEGIN { print (v >= 0 && v <= 200) ? "met" : "MISSED" }')
    echo "GOAL|$label frame rate|$fps fps|>= ${fps_goal[$q]} fps|$fps_met"
    echo "GOAL|$label peak RSS|$rss MB|<= 200 MB|$rss_met"
    echo "INFO|quality $q: 3D picture $picture, CPU $cpu ms a frame (main thread $main), draw calls $draws, instances drawn $drawn"
    [ "$fps_met" = met ] && [ "$rss_met" = met ] || status=1
done
exit $status
