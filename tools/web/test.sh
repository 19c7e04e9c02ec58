#!/usr/bin/env bash
# The browser test: builds the web version (tools/web/build.sh), gets the expected output from
# the desktop build's headless runs (build/route20), serves build-web on 127.0.0.1 and drives
# Debian's Chromium from Node.js. Prints "N passed, N failed"; exits 1 on a failure.
# SHOTS=DIR also writes the web screenshots there; SLOWDOWN=N runs the pages N times slower (to
# try the test's waits as a slow machine would).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/web/build.sh
# Debian's Chromium and Node.js drive the test; the driver (tools/web/chromium.js) speaks to
# Chromium over its DevTools pipe, so nothing comes from outside Debian.
need=()
dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed" || need+=(chromium)
command -v node >/dev/null || need+=(nodejs)
if [ ${#need[@]} -gt 0 ]; then
  as_root=(); [ "$(id -u)" -ne 0 ] && as_root=(sudo)
  install=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}")
  # A machine whose package lists are missing or stale gets them first.
  "${install[@]}" || { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq && "${install[@]}"; }
fi
chromium=${CHROMIUM:-$(command -v chromium || true)}
[ -x "$chromium" ] || { echo "No Chromium found (set CHROMIUM to its path)" >&2; exit 1; }
[ -x build/route20 ] || { echo "build/route20 is missing: run ./test.sh first" >&2; exit 1; }

work=$(mktemp -d)
trap 'kill "${server:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
# Expected output: the desktop's own headless runs.
build/route20 --headless --data-dir "$work/d0" --level 1 --vehicle 0 --autopilot >"$work/level1.txt"
scenarios=(cold_launch.r20 frontend_purchases.r20 level_01_gates_complete.r20 interactions_water.r20)
for s in "${scenarios[@]}"; do
  build/route20 --headless --data-dir "$work/d-$s" --script "tests/scenarios/$s" >"$work/$s.txt"
done
# Where the controls are drawn in a 1280x720 window and on two phone pages, for the taps (played by
# touch, so that the driving buttons show).
for size in 1280x720 390x844 844x390; do
  printf 'touch\nseconds 4.3\nprint rect PlayButton\nprint rect RateUsButton\ncall Main_Menu Play\nframes 2\nprint rect SelectVehicleButton\ncall Main_Menu Selectcehical\nframes 2\nprint rect Level1\ncall Main_Menu Select_Level 1\nseconds 7.7\nprint rect Accelerate\nprint rect SteerLeft\nquit\n' |
    SDL_VIDEODRIVER=offscreen build/route20 --window "$size" --data-dir "$work/d-rects-$size" --script - >"$work/rects-$size.txt"
done

# The server binds a free port itself and names it, so no other program can take a port picked
# for it in between; the test starts once it answers (or says why it never did).
python3 -u -m http.server --bind 127.0.0.1 --directory build-web 0 >"$work/http.log" 2>&1 &
server=$!
port=
for _ in $(seq 300); do
  port=$(sed -n 's/^Serving HTTP on .* port \([0-9][0-9]*\).*/\1/p' "$work/http.log")
  [ -n "$port" ] && python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  port=
  sleep 0.2
done
[ -n "$port" ] || { echo "the web server did not start:" >&2; cat "$work/http.log" >&2; exit 1; }

python3 - "$work" "$port" "${SHOTS:-}" "$chromium" "${scenarios[@]}" <<'PY'
import json, re, sys
work, port, shots, chromium, names = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]
def rects(size):
    out = {}
    for line in open(f"{work}/rects-{size}.txt"):
        m = re.match(r"rect (\w+) = (\d+) (\d+) (\d+) (\d+)", line)
        if m:
            x, y, w, h = map(int, m.groups()[1:])
            out[m.group(1)] = {"x": x, "y": y, "w": w, "h": h}
    return out
config = {"url": f"http://127.0.0.1:{port}/", "rects": rects("1280x720"), "shots": shots, "chromium": chromium,
          "phoneRects": {s: rects(s) for s in ("390x844", "844x390")},
          "level1": open(f"{work}/level1.txt").read(),
          "scenarios": {n: open(f"{work}/{n}.txt").read() for n in names}}
json.dump(config, open(f"{work}/config.json", "w"))
PY
[ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS"
node tools/web/browser_test.js "$work/config.json"
