#!/usr/bin/env bash
# Packs the downloadable level folders into content/bundles/: pack_bundles.sh [HEROCITY]
# (HEROCITY defaults to the executable of build/dev). The same folder always packs to the same bytes,
# and a test checks that each committed bundle matches its folder.
#   level7_bundle/ -> level7.bundle: level 7, the harbour (made by tools/make_bundle_level.py), which
#                     the menu's level-7 card downloads
#   level_bundle/  -> cityblock.bundle: a downloaded city block whose level loader adds a build level
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/dev/app/herocity}
"$bin" pack-bundle "$root/content_src/level7_bundle" "$root/content/bundles/level7.bundle"
"$bin" pack-bundle "$root/content_src/level_bundle" "$root/content/bundles/cityblock.bundle"
