#!/usr/bin/env bash
# What a phone downloads from a static host serving the web build: the first load (index.html,
# the program's .js and .wasm, packs/core.js and packs/core.data) compressed as such a host
# compresses (gzip -9, brotli 11), against the target of 8 MB, then each pack fetched later.
# Exits 1 when the first load is over the target with both.
#
#   bench/web/first_load.sh [SITE] [GAME]   default: build-web/site build-web/game
# Needs python3-brotli (Debian). Build the site first: scripts/web.
set -euo pipefail
cd "$(dirname "$0")/../.."
site=${1:-build-web/site}
game=${2:-build-web/game}
extra=()
[ -d "$game" ] && extra=(--game "$game")
exec /usr/bin/python3 tools/webdata/webpacks.py sizes --site "$site" "${extra[@]}"
