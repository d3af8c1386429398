#!/usr/bin/env bash
# Slidewright's own overhead over Ghostscript: the corpus PDFs (copied COPIES
# times) converted to PNG and to PDF with the default settings, once through
# slidewright and once by running the same gs command lines directly.
# Usage: bench/gs_overhead.sh [COPIES] [ROUNDS]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BIN="$ROOT/build/slidewright"
CORPUS="${SLIDEWRIGHT_CORPUS:-$ROOT/corpus}"
COPIES="${1:-5}"
ROUNDS="${2:-3}"
[ -x "$BIN" ] || { echo "build first: ./run.sh --version" >&2; exit 1; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export SLIDEWRIGHT_HOME="$WORK/home"
mkdir -p "$WORK/in" "$SLIDEWRIGHT_HOME"
for i in $(seq 1 "$COPIES"); do
  cp "$CORPUS/annots.pdf" "$WORK/in/annots-$i.pdf"
  cp "$CORPUS/corruptionOneByteMissing.pdf" "$WORK/in/repaired-$i.pdf"
done
NFILES=$(ls "$WORK/in" | wc -l)

now() { date +%s.%N; }

run_slidewright() {  # code outdir
  rm -rf "$2"; mkdir -p "$2"
  "$BIN" "$WORK/in/*.pdf" "/f:$1" "/d:$2" >/dev/null 2>&1
}

# The device options of the defaults, as slidewright passes them.
run_direct() {  # code outdir
  rm -rf "$2"; mkdir -p "$2"
  local f base
  for f in "$WORK"/in/*.pdf; do
    base="$(basename "$f" .pdf)"
    if [ "$1" = "-6" ]; then
      gs -dNOPAUSE -dBATCH -dSAFER -sDEVICE=png16m -r150 "-sOutputFile=$2/$base-%02d.png" "$f" >/dev/null 2>&1
    else
      gs -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -dPDFSETTINGS=/default -dCompatibilityLevel=1.4 \
         -dAutoRotatePages=/PageByPage -r720 -dEmbedAllFonts=true "-sOutputFile=$2/$base.pdf" "$f" >/dev/null 2>&1
    fi
  done
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

echo "files: $NFILES, rounds: $ROUNDS"
printf '%-6s %12s %12s %9s\n' format slidewright gs-direct overhead
for code in -6 -1; do
  sw=(); gs=()
  for r in $(seq 1 "$ROUNDS"); do
    t0=$(now); run_slidewright "$code" "$WORK/out-sw"; t1=$(now)
    run_direct "$code" "$WORK/out-gs"; t2=$(now)
    sw+=("$(awk -v a="$t1" -v b="$t0" 'BEGIN{print a-b}')")
    gs+=("$(awk -v a="$t2" -v b="$t1" 'BEGIN{print a-b}')")
  done
  s=$(printf '%s\n' "${sw[@]}" | median); g=$(printf '%s\n' "${gs[@]}" | median)
  name=$([ "$code" = "-6" ] && echo PNG || echo PDF)
  printf '%-6s %11.3fs %11.3fs %8.2f%%\n' "$name" "$s" "$g" "$(awk -v s="$s" -v g="$g" 'BEGIN{print (s/g-1)*100}')"
done
