#!/usr/bin/env bash
# Presentations to PDF: slidewright with one and with two parallel
# conversions against LibreOffice's own converter, (b) one soffice call per
# file and (c) one soffice call for all files. Same inputs for all: the
# convertible presentations of the corpus, topped up with copies to MAXFILES.
# Usage: bench/office_bench.sh [MAXFILES] [corpus|small] [ROUNDS]
# "small" uses only copies of the corpus's small decks, where starting the
# office, not rendering, is what a per-file call pays for.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BIN="${SLIDEWRIGHT_BIN:-$ROOT/build/slidewright}"
CORPUS="${SLIDEWRIGHT_CORPUS:-$ROOT/corpus}"
MAXFILES="${1:-30}"
SET="${2:-corpus}"
ROUNDS="${3:-1}"
SOFFICE="$(command -v soffice || echo /usr/lib/libreoffice/program/soffice)"

WORK="$(mktemp -d /tmp/sw-office-bench.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/in" "$WORK/b" "$WORK/c"

# Presentations the manifest says convert.
if [ "$SET" = small ]; then
  : > "$WORK/list"
else
  awk -F'\t' 'NR > 1 && $6 ~ /^converts/ && $1 ~ /\.(pptx?|pps|ppsx|potx|potm|pptm)$/ { print $1 }' \
    "$CORPUS/MANIFEST.tsv" > "$WORK/list"
fi
while IFS= read -r f; do cp "$CORPUS/$f" "$WORK/in/"; done < "$WORK/list"
# Top up with copies of the small ones.
i=0
while [ "$(ls "$WORK/in" | wc -l)" -lt "$MAXFILES" ]; do
  i=$((i + 1))
  for f in minimal.pptx testPPT.ppt pie-chart.pptx empty.ppt; do
    [ "$(ls "$WORK/in" | wc -l)" -lt "$MAXFILES" ] || break
    cp "$CORPUS/$f" "$WORK/in/copy$i-$f"
  done
done
NFILES=$(ls "$WORK/in" | wc -l)

now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc; }

# Peak resident memory of all running offices together, sampled every 0.2 s
# until the file $1 exists; written to $2 (MiB).
sample_office_memory() {
  local peak=0 sum
  while [ ! -e "$1" ]; do
    sum=$( (ps -C soffice.bin -o rss= 2>/dev/null || true) | awk '{ s += $1 } END { print s + 0 }')
    [ "$sum" -gt "$peak" ] && peak=$sum
    sleep 0.2
  done
  echo $((peak / 1024)) > "$2"
}

# (a) slidewright, one run with N parallel conversions; its time is appended
# to a$N.times.
run_slidewright() {  # N
  local n=$1 home="$WORK/home-a$1"
  rm -rf "$WORK/a$n"
  mkdir -p "$home" "$WORK/a$n"
  printf '[Quillmark\\Slidewright]\r\nParallel Conversions=%s\r\n' "$n" > "$home/set.ini"
  rm -f "$WORK/a$n.done"
  sample_office_memory "$WORK/a$n.done" "$WORK/a$n.mem" &
  local t0; t0=$(now)
  SLIDEWRIGHT_HOME="$home" "$BIN" "$WORK/in/*.pptx;*.ppt;*.pps;*.ppsx;*.potx;*.potm;*.pptm" \
    /f:-1 "/d:$WORK/a$n" >"$WORK/a$n.out" 2>"$WORK/a$n.err" || true
  elapsed "$t0" "$(now)" >> "$WORK/a$n.times"
  touch "$WORK/a$n.done"
  wait
}
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
TA1=""; TA2=""
if [ -x "$BIN" ]; then
  # Single runs vary by a fifth on a shared machine: alternate and take medians.
  for _ in $(seq 1 "$ROUNDS"); do
    run_slidewright 1
    run_slidewright 2
  done
  TA1=$(median "$WORK/a1.times"); TA2=$(median "$WORK/a2.times")
else
  echo "slidewright is not built at $BIN: (a) skipped" >&2
fi

# (d) the conversion service alone at PDF 1.5, where the office's export is
# the output and Ghostscript does not run, against 1.4 (Ghostscript writes).
SERVICE_BIN="${SERVICE_BENCH_BIN:-$(dirname "$BIN")/service_bench}"
run_service() {  # N LEVEL
  local tag="d$1-$2"
  rm -rf "$WORK/$tag"; mkdir -p "$WORK/$tag"
  "$SERVICE_BIN" "$1" "$2" "$WORK/$tag" "$WORK/in"/* 2>/dev/null | awk '{ print $1 }' >> "$WORK/$tag.times" || true
}
if [ -x "$SERVICE_BIN" ]; then
  for _ in $(seq 1 "$ROUNDS"); do
    for level in 1.5 1.4; do run_service 1 $level; run_service 2 $level; done
  done
fi

# (b) one soffice call per file, private profile.
t0=$(now)
for f in "$WORK/in"/*; do
  HOME="$WORK/home-b" "$SOFFICE" "-env:UserInstallation=file://$WORK/profile-b" --headless \
    --convert-to pdf --outdir "$WORK/b" "$f" >/dev/null 2>&1 || true
done
TB=$(elapsed "$t0" "$(now)")

# (c) one soffice call with every file.
t0=$(now)
HOME="$WORK/home-c" "$SOFFICE" "-env:UserInstallation=file://$WORK/profile-c" --headless \
  --convert-to pdf --outdir "$WORK/c" "$WORK/in"/* >/dev/null 2>&1 || true
TC=$(elapsed "$t0" "$(now)")

echo "files: $NFILES"
echo "PDFs written: a1=$(ls "$WORK/a1" 2>/dev/null | wc -l) a2=$(ls "$WORK/a2" 2>/dev/null | wc -l) b=$(ls "$WORK/b" | wc -l) c=$(ls "$WORK/c" | wc -l)"
printf '(b) soffice per file:   %8.2f s\n' "$TB"
printf '(c) soffice all files:  %8.2f s\n' "$TC"
if [ -n "$TA1" ]; then
  printf '(a) slidewright N=1:    %8.2f s   (median of %s; runs: %s)   peak office memory %s MiB\n' \
    "$TA1" "$ROUNDS" "$(tr '\n' ' ' < "$WORK/a1.times")" "$(cat "$WORK/a1.mem")"
  printf '(a) slidewright N=2:    %8.2f s   (median of %s; runs: %s)   peak office memory %s MiB\n' \
    "$TA2" "$ROUNDS" "$(tr '\n' ' ' < "$WORK/a2.times")" "$(cat "$WORK/a2.mem")"
  printf 'N=1/N=2 = %.2f   (b)/(a2) = %.2f   (c)/(a2) = %.2f\n' "$(echo "$TA1 / $TA2" | bc -l)" \
    "$(echo "$TB / $TA2" | bc -l)" "$(echo "$TC / $TA2" | bc -l)"
fi
if [ -x "$SERVICE_BIN" ]; then
  for level in 1.5 1.4; do
    D1=$(median "$WORK/d1-$level.times"); D2=$(median "$WORK/d2-$level.times")
    printf '(d) service PDF %s:     N=1 %6.2f s  N=2 %6.2f s  N=1/N=2 = %.2f  (c)/N=2 = %.2f  (b)/N=2 = %.2f  PDFs %s/%s\n' \
      "$level" "$D1" "$D2" "$(echo "$D1 / $D2" | bc -l)" "$(echo "$TC / $D2" | bc -l)" "$(echo "$TB / $D2" | bc -l)" \
      "$(ls "$WORK/d1-$level" | wc -l)" "$(ls "$WORK/d2-$level" | wc -l)"
  done
fi
