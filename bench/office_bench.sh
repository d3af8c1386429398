#!/usr/bin/env bash
# Presentations to PDF: slidewright (one office for the whole run) against
# LibreOffice's own converter, (b) one soffice call per file and (c) one
# soffice call for all files. Same inputs for all three: the convertible
# presentations of the corpus, topped up with copies to MAXFILES files.
# Usage: bench/office_bench.sh [MAXFILES] [corpus|small]
# "small" uses only copies of the corpus's small decks, where starting the
# office, not rendering, is what a per-file call pays for.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BIN="${SLIDEWRIGHT_BIN:-$ROOT/build/slidewright}"
CORPUS="${SLIDEWRIGHT_CORPUS:-$ROOT/corpus}"
MAXFILES="${1:-30}"
SET="${2:-corpus}"
SOFFICE="$(command -v soffice || echo /usr/lib/libreoffice/program/soffice)"

WORK="$(mktemp -d /tmp/sw-office-bench.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
export SLIDEWRIGHT_HOME="$WORK/home"
mkdir -p "$WORK/in" "$WORK/a" "$WORK/b" "$WORK/c" "$SLIDEWRIGHT_HOME"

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

# (a) slidewright, one run.
TA=""
if [ -x "$BIN" ]; then
  t0=$(now)
  SLIDEWRIGHT_PROFILE=1 "$BIN" "$WORK/in/*.pptx;*.ppt;*.pps;*.ppsx;*.potx;*.potm;*.pptm" \
    /f:-1 "/d:$WORK/a" >"$WORK/a.out" 2>"$WORK/a.err" || true
  TA=$(elapsed "$t0" "$(now)")
else
  echo "slidewright is not built at $BIN: (a) skipped" >&2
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
echo "PDFs written: a=$(ls "$WORK/a" | wc -l) b=$(ls "$WORK/b" | wc -l) c=$(ls "$WORK/c" | wc -l)"
printf '(b) soffice per file:   %8.2f s\n' "$TB"
printf '(c) soffice all files:  %8.2f s\n' "$TC"
if [ -n "$TA" ]; then
  printf '(a) slidewright:        %8.2f s\n' "$TA"
  printf '(b)/(a) = %.2f   (c)/(a) = %.2f\n' "$(echo "$TB / $TA" | bc -l)" "$(echo "$TC / $TA" | bc -l)"
  # Time per file spent neither in the office nor in Ghostscript.
  awk -v wall="$TA" '/^profile: / {
         for (i = 2; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
         host += v["host"]; gs += v["gs"]; total += v["total"]; n++
       }
       END {
         if (n == 0) { print "no profile lines (SLIDEWRIGHT_PROFILE=1 not supported yet)"; exit }
         printf "profile over %d files: host=%.3f s gs=%.3f s total=%.3f s; own time %.3f s (%.4f s per file)\n",
                n, host, gs, total, total - host - gs, (total - host - gs) / n
         printf "whole run less office and Ghostscript: %.3f s (%.4f s per file, start-up and logs included)\n",
                wall - host - gs, (wall - host - gs) / n
       }' "$WORK/a.err"
fi
