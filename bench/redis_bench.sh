#!/usr/bin/env bash
# Two conversion workers on a Redis stream against one local command-line run
# of the same files, on this machine. Prints both times, their ratio and what
# the queue costs per job.
# Usage: bench/redis_bench.sh [FILES] [small|ps] [ROUNDS]
# "small" converts copies of the corpus's small decks to PDF, "ps" small
# generated PostScript files (Ghostscript only, so the queue's share shows).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BIN="${SLIDEWRIGHT_BIN:-$ROOT/build/slidewright}"
CORPUS="${SLIDEWRIGHT_CORPUS:-$ROOT/corpus}"
FILES="${1:-30}"
SET="${2:-small}"
ROUNDS="${3:-1}"
command -v redis-server >/dev/null || { echo "redis-server is not installed" >&2; exit 1; }

WORK="$(mktemp -d /tmp/sw-redis-bench.XXXXXX)"
REDIS_PID=""
cleanup() {
  [ -n "$REDIS_PID" ] && kill "$REDIS_PID" 2>/dev/null || true
  pkill -TERM -f -- "--worker redis://127.0.0.1:$PORT/" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
mkdir -p "$WORK/in"

i=0
while [ "$(ls "$WORK/in" | wc -l)" -lt "$FILES" ]; do
  i=$((i + 1))
  if [ "$SET" = ps ]; then
    printf '%%!PS\n/Helvetica findfont 24 scalefont setfont\n72 700 moveto (Job %d) show showpage\n' \
      "$i" > "$WORK/in/job$i.ps"
  else
    for f in minimal.pptx testPPT.ppt pie-chart.pptx empty.ppt; do
      [ "$(ls "$WORK/in" | wc -l)" -lt "$FILES" ] || break
      cp "$CORPUS/$f" "$WORK/in/copy$i-$f"
    done
  fi
done
MASK='*.pptx;*.ppt;*.ps'

# A free loopback port for a private server with nothing stored on disk.
PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
redis-server --port "$PORT" --bind 127.0.0.1 --dir "$WORK" --save '' --appendonly no \
  --daemonize no >"$WORK/redis.log" 2>&1 &
REDIS_PID=$!
for _ in $(seq 50); do redis-cli -p "$PORT" ping >/dev/null 2>&1 && break; sleep 0.1; done

home() {  # NAME PARALLEL
  mkdir -p "$WORK/$1"
  printf '[Quillmark\\Slidewright]\r\nParallel Conversions=%s\r\n' "$2" > "$WORK/$1/set.ini"
  echo "$WORK/$1"
}
now() { date +%s.%N; }
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One local run with two parallel conversions.
run_local() {
  rm -rf "$WORK/out-local"; mkdir -p "$WORK/out-local"
  local t0; t0=$(now)
  SLIDEWRIGHT_HOME="$(home home-local 2)" "$BIN" "$WORK/in/$MASK" /f:-1 "/d:$WORK/out-local" \
    >"$WORK/local.out" 2>&1 || true
  echo "$(now) - $t0" | bc >> "$WORK/local.times"
}

# Two workers with one conversion each. Workers are services that run
# before the work comes, so the clock starts at the submit; their offices
# start with their first job, as the local run's do. The run ends when
# every job has its result.
run_workers() {  # ROUND
  local url="redis://127.0.0.1:$PORT/bench$1"
  rm -rf "$WORK/out-redis"; mkdir -p "$WORK/out-redis"
  SLIDEWRIGHT_HOME="$(home home-w1 1)" "$BIN" --worker "$url" >"$WORK/w1.out" 2>&1 &
  local w1=$!
  SLIDEWRIGHT_HOME="$(home home-w2 1)" "$BIN" --worker "$url" >"$WORK/w2.out" 2>&1 &
  local w2=$!
  sleep 1
  local t0; t0=$(now)
  SLIDEWRIGHT_HOME="$(home home-submit 1)" "$BIN" --submit "$url" "$WORK/in/$MASK" /f:-1 \
    "/d:$WORK/out-redis" >"$WORK/submit.out" 2>&1
  SLIDEWRIGHT_HOME="$(home home-results 1)" "$BIN" --results "$url" >"$WORK/results.out" 2>&1 || true
  echo "$(now) - $t0" | bc >> "$WORK/redis.times"
  kill -TERM "$w1" "$w2" 2>/dev/null || true
  wait "$w1" "$w2" 2>/dev/null || true
}

for r in $(seq 1 "$ROUNDS"); do
  run_local
  run_workers "$r"
done

N=$(ls "$WORK/in" | wc -l)
LOCAL_OUT=$(ls "$WORK/out-local" | wc -l)
REDIS_OUT=$(ls "$WORK/out-redis" | wc -l)
TL=$(median "$WORK/local.times"); TR=$(median "$WORK/redis.times")
echo "files: $N ($SET), rounds: $ROUNDS"
echo "local run, 2 parallel conversions: ${TL} s ($LOCAL_OUT outputs)"
echo "2 workers on a Redis stream:       ${TR} s ($REDIS_OUT outputs; $(head -1 "$WORK/submit.out"))"
echo "ratio workers/local: $(echo "scale=2; $TR / $TL" | bc)"
echo "queue cost per job: $(echo "scale=1; ($TR - $TL) * 1000 / $N" | bc) ms"
