#!/usr/bin/env bash
# Fetches packs in headless Chromium as the game does, from a local server: a good pack lands
# with its files, a damaged one (a byte changed on the server) and a missing one fail with their
# reason, and the first load's own files are there at once. Exits 1 when any of that is not so.
#
#   tools/webdata/fetchcheck/run.sh [GAME] [SITE]    default: build-web/game build-web/site
# Build first: scripts/web (the packs and build-web/game/pack_fetch_check.*).
set -euo pipefail
cd "$(dirname "$0")/../../.."
game=${1:-build-web/game}
site=${2:-build-web/site}
for f in "$game/pack_fetch_check.js" "$site/packs/core.js" "$site/packs/manifest.json"; do
  [ -f "$f" ] || { echo "fetchcheck: $f is missing (run scripts/web)" >&2; exit 1; }
done
tmp=$(mktemp -d /tmp/ds_fetchcheck_XXXXXX)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  if [ "${DS_KEEP_TEST_FOLDERS:-0}" = 1 ]; then echo "kept $tmp"; else rm -rf "$tmp"; fi
}
trap cleanup EXIT
mkdir -p "$tmp/packs"
cp "$game"/pack_fetch_check.{js,wasm,worker.js} tools/webdata/fetchcheck/check.html "$tmp/"
cp "$site"/packs/{core.js,core.data,manifest.json,font-thai.data,font-bengali.data} "$tmp/packs/"
# One byte of the Bengali font changed on the way; the Arabic font not on the server at all.
printf 'X' | dd of="$tmp/packs/font-bengali.data" bs=1 seek=1000 conv=notrunc status=none

port=$((20000 + RANDOM % 20000))
/usr/bin/python3 - "$tmp" "$port" <<'PY' &
import functools, http.server, sys
class Handler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        # Shared memory for the program's threads needs both.
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()
    def do_POST(self):
        # The page's report: written where run.sh waits for it.
        length = min(int(self.headers.get("Content-Length", "0")), 1 << 20)
        with open(sys.argv[1] + "/result.txt.part", "wb") as f:
            f.write(self.rfile.read(length))
        import os
        os.replace(sys.argv[1] + "/result.txt.part", sys.argv[1] + "/result.txt")
        self.send_response(204)
        self.end_headers()
    def log_message(self, *args):
        pass
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[2])),
                                functools.partial(Handler, directory=sys.argv[1])).serve_forever()
PY
server=$!
sleep 0.5
args="font-thai font-bengali font-arabic --file=/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf"
args="$args --file=/usr/share/fonts/truetype/noto/NotoSansBengali-Regular.ttf --file=/data/Texts/texts_english.txt"
url="http://127.0.0.1:$port/check.html?args=${args// /%20}"
chromium --headless=new --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader \
  --user-data-dir="$tmp/profile" --enable-logging=stderr --v=0 --remote-debugging-port=0 "$url" \
  >/dev/null 2>"$tmp/console.log" &
browser=$!
for _ in $(seq 1 600); do
  [ -f "$tmp/result.txt" ] && break
  sleep 0.1
done
kill "$browser" 2>/dev/null || true
wait "$browser" 2>/dev/null || true
[ -f "$tmp/result.txt" ] || { echo "fetchcheck: the page reported nothing within 60 s" >&2; grep -i console "$tmp/console.log" >&2 || true; }
cp "$tmp/result.txt" "$tmp/out.txt" 2>/dev/null || : >"$tmp/out.txt"
cat "$tmp/out.txt"
thai=$(stat -c %s /usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf)
thai_pack=$(/usr/bin/python3 -c 'import json,sys; print(next(p["size"] for p in json.load(open(sys.argv[1]))["packs"] if p["name"] == "font-thai"))' "$site/packs/manifest.json")
ok=1
expect() { grep -q -- "$1" "$tmp/out.txt" || { echo "fetchcheck: expected: $1" >&2; ok=0; }; }
expect "fetching: yes"
expect "pack font-thai ready ($thai_pack bytes)"
expect "pack font-bengali failed: the download of font-bengali failed: its contents are not the ones the site lists"
expect "pack font-arabic failed: the download of font-arabic failed: the server answered 404"
expect "file /usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf: $thai bytes"
# The refused pack leaves the first load's stand-in (the language name's letters) in place.
bengali_names=$(stat -c %s "$game/webfonts/names/usr/share/fonts/truetype/noto/NotoSansBengali-Regular.ttf")
expect "file /usr/share/fonts/truetype/noto/NotoSansBengali-Regular.ttf: $bengali_names bytes"
expect "file /data/Texts/texts_english.txt: [0-9]* bytes"
expect "fetch check: done"
[ "$ok" = 1 ] && echo "fetchcheck: the packs were fetched, checked and refused as they should be"
[ "$ok" = 1 ]
