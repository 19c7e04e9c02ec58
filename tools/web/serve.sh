#!/usr/bin/env bash
# Serves the web build on this machine only (127.0.0.1) and says which address to open.
set -euo pipefail
cd "$(dirname "$0")/../.."
port=${1:-8020}
[ -f build-web/index.html ] || { echo "No web build yet: run tools/web/build.sh first." >&2; exit 1; }
echo "Route Twenty: open http://127.0.0.1:$port/ in a browser (Ctrl+C stops)"
exec python3 -m http.server --bind 127.0.0.1 --directory build-web "$port"
