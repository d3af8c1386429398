#!/usr/bin/env bash
# Pictures of the main window (both tabs) and of every dialog, taken on a
# virtual display, into OUTDIR (default: screenshots/ of the working folder).
# Usage: scripts/screenshots.sh [OUTDIR]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="${1:-$PWD/screenshots}"
BIN="${SLIDEWRIGHT_SCREENSHOTS_BIN:-$ROOT/build/slidewright-screenshots}"
[ -x "$BIN" ] || { echo "build first: $BIN is missing" >&2; exit 1; }
mkdir -p "$OUT"
# A private virtual display at 1280x800, like a small laptop screen.
xvfb-run -a -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb "$BIN" "$OUT"
ls -1 "$OUT"
