#!/usr/bin/env bash
# Folder watch against the command line on the same files, and the delay
# between a writer closing a file and the start of its conversion.
#   bench/watch_bench.sh [COUNT]     (SW_BIN: the slidewright binary to use)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="${SW_BIN:-$ROOT/build/slidewright}"
[ -x "$BIN" ] || BIN="$ROOT/build-watch/slidewright"
COUNT="${1:-200}"
TRICKLE=20

WORK="$(mktemp -d)"
SERVICE_PID=""
cleanup() {
  [ -n "$SERVICE_PID" ] && kill "$SERVICE_PID" 2>/dev/null && wait "$SERVICE_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

export SLIDEWRIGHT_HOME="$WORK/home"
export SLIDEWRIGHT_WATCH_TIMING=1
mkdir -p "$WORK/stage" "$WORK/in" "$WORK/out" "$WORK/cli-out" "$WORK/trickle-in" "$WORK/trickle-out" "$SLIDEWRIGHT_HOME"

now() { date +%s.%N; }
# Finished outputs only: staged files wait in hidden folders of their run.
count_png() { find "$1" -path '*/.slidewright-*' -prune -o -name '*.png' -print 2>/dev/null | wc -l; }
wait_for_png() {  # dir count
  while [ "$(count_png "$1")" -lt "$2" ]; do sleep 0.05; done
}
newest_mtime() { find "$1" -path '*/.slidewright-*' -prune -o -name '*.png' -printf '%T@\n' 2>/dev/null | sort -n | tail -1; }

gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -dDEVICEWIDTHPOINTS=72 -dDEVICEHEIGHTPOINTS=72 \
   -dFIXEDMEDIA -o "$WORK/one.pdf" -c "/Helvetica findfont 20 scalefont setfont 10 30 moveto (Hi) show showpage"
for i in $(seq -w 1 "$COUNT"); do cp "$WORK/one.pdf" "$WORK/stage/f$i.pdf"; done

"$BIN" --add-watch "$WORK/in" "$WORK/out" "*.pdf" -6 >/dev/null
"$BIN" --add-watch "$WORK/trickle-in" "$WORK/trickle-out" "*.pdf" -6 >/dev/null
"$BIN" --watch >"$WORK/service.out" 2>"$WORK/service.err" &
SERVICE_PID=$!
until [ "$(grep -c '^Watching' "$WORK/service.out" 2>/dev/null)" -ge 2 ]; do sleep 0.05; done

# 1. Burst: every file dropped at once.
for f in "$WORK"/stage/*.pdf; do cp "$f" "$WORK/in/"; done
LAST_WRITTEN="$(now)"
wait_for_png "$WORK/out" "$COUNT"
WATCH_SECONDS="$(echo "$(newest_mtime "$WORK/out") - $LAST_WRITTEN" | bc -l)"

# 2. Trickle: one file at a time, the writer's close time noted.
: >"$WORK/closed.txt"
for i in $(seq -w 1 "$TRICKLE"); do
  cp "$WORK/one.pdf" "$WORK/trickle-in/t$i.pdf"
  echo "$WORK/trickle-in/t$i.pdf $(date +%s%3N)" >>"$WORK/closed.txt"
  sleep 1.5
done
wait_for_png "$WORK/trickle-out" "$TRICKLE"
kill "$SERVICE_PID"; wait "$SERVICE_PID" || true; SERVICE_PID=""

# 3. The same files through the command line.
CLI_START="$(now)"
"$BIN" "$WORK/stage/*.pdf" /f:-6 "/d:$WORK/cli-out" >/dev/null 2>&1 || true
CLI_SECONDS="$(echo "$(now) - $CLI_START" | bc -l)"

median() { sort -n | awk '{a[NR]=$1} END {if (NR==0) {print "n/a"} else if (NR%2) {print a[(NR+1)/2]} else {print (a[NR/2]+a[NR/2+1])/2}}'; }
TRICKLE_MEDIAN="$(grep '^watch-timing' "$WORK/service.err" | grep '/trickle-in/' |
  awk 'NR==FNR {closed[$1]=$2; next} {print $2 - closed[$3]}' "$WORK/closed.txt" - | median)"
BURST_MEDIAN="$(grep '^watch-timing' "$WORK/service.err" | grep "$WORK/in/" |
  awk -v t="$LAST_WRITTEN" '{print $2 - t*1000}' | median)"

SUCCESS_LINES="$(grep -c 'successfully convert' "$WORK/service.out" || true)"
printf 'files                         %d (watch outputs %d, cli outputs %d, service success lines %d)\n' \
  "$COUNT" "$(count_png "$WORK/out")" "$(count_png "$WORK/cli-out")" "$SUCCESS_LINES"
printf 'watch: last written -> last output   %.2f s\n' "$WATCH_SECONDS"
printf 'command line, same files             %.2f s\n' "$CLI_SECONDS"
printf 'ratio watch / command line           %.2f\n' "$(echo "$WATCH_SECONDS / $CLI_SECONDS" | bc -l)"
printf 'median close -> conversion start, one file at a time (%d files)   %s ms\n' "$TRICKLE" "$TRICKLE_MEDIAN"
printf 'median last write -> conversion start, burst of %d (queueing included)   %s ms\n' "$COUNT" "$BURST_MEDIAN"
