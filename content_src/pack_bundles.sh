#!/usr/bin/env bash
# Packs the downloadable level folders into content/bundles/: pack_bundles.sh [HEROCITY]
# (HEROCITY defaults to the executable of build/dev). The same folder always packs to the same bytes,
# and a test checks that the committed bundle matches its folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/dev/app/herocity}
"$bin" pack-bundle "$root/content_src/level_bundle" "$root/content/bundles/cityblock.bundle"
