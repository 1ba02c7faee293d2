#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole processes, each side by side with its floor in one run. Each command runs N times in
# turn with the others; the shortest time of each counts, as on a shared machine every longer
# one only waited for others.
#
#   bench/process_times.sh CLI FILE [N]
#     `kalvora-cli check` against `wc -l` of the same file, and `kalvora-cli write` against a
#     copy flushed to disk with dd.
#
#   bench/process_times.sh --pipeline CLI DIR [N]
#     the jobs of a bid on DIR/lv100000.p83 and DIR/lv100000.x83 (made by kalvora-benchfiles;
#     LV=lv10000 picks other files): import, the three exports, import and export X84, the
#     X83 import and printing to PDF (PRINT=0 leaves it out; it runs once). The floor of a job
#     is reading its input plus a copy of its output flushed to disk; peak memory is the
#     process's largest resident set, beside the larger of input and output.
set -euo pipefail

ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

if [[ ${1:-} != --pipeline ]]; then
  cli=$1
  file=$2
  runs=${3:-5}
  out=$(mktemp --suffix=.d83)
  trap 'rm -f "$out"' EXIT
  best_wc=0 best_check=0 best_dd=0 best_write=0
  for ((i = 0; i < runs; ++i)); do
    t=$(ms wc -l "$file");                                     ((best_wc == 0 || t < best_wc)) && best_wc=$t
    t=$(ms "$cli" check "$file");                              ((best_check == 0 || t < best_check)) && best_check=$t
    t=$(ms dd if="$file" of="$out" bs=4M conv=fsync);          ((best_dd == 0 || t < best_dd)) && best_dd=$t
    t=$(ms "$cli" write "$file" "$out");                       ((best_write == 0 || t < best_write)) && best_write=$t
  done
  ((best_wc > 0)) || best_wc=1
  ((best_dd > 0)) || best_dd=1
  awk -v wc="$best_wc" -v check="$best_check" -v dd="$best_dd" -v write="$best_write" 'BEGIN {
    printf "wc -l %d ms, check %d ms: %.1fx\n", wc, check, check / wc
    printf "dd (fsync) %d ms, write %d ms: %.2fx\n", dd, write, write / dd
  }'
  exit 0
fi

cli=$2
dir=$3
runs=${4:-3}
lv=${LV:-lv100000}
p83=$dir/$lv.p83
x83=$dir/$lv.x83
work=$(mktemp -d "$dir/times.XXXXXX")
trap 'rm -rf "$work"' EXIT
kvr=$work/bid.kvr

# The floor of a job: its input read and its output copied to disk and flushed.
floor() { cat "$1" >/dev/null && dd if="$2" of="$work/copy" bs=4M conv=fsync status=none; }
# Peak resident memory of a command in kB.
peak() { /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>&1 || true; tail -n 1 "$work/rss"; }
size_kb() { echo $(($(stat -c %s "$1") / 1024)); }

# name|input|output|command...
jobs=(
  "import P83 -> .kvr|$p83|$kvr|$cli import $p83 -o $kvr"
  "export D84 (GAEB 2000)|$kvr|$work/bid.p84|$cli export $kvr $work/bid.p84 --format gaeb2000 --force"
  "export GAEB 90|$kvr|$work/bid.d84|$cli export $kvr $work/bid.d84 --format gaeb90 --force"
  "export X84|$kvr|$work/bid.x84|$cli export $kvr $work/bid.x84 --force"
  "X83 import|$x83|$work/tender.kvr|$cli import $x83 -o $work/tender.kvr"
)
if "$cli" convert --help >/dev/null 2>&1; then
  jobs+=("convert P83 -> X84|$p83|$work/conv.x84|$cli convert $p83 $work/conv.x84 --force")
else
  jobs+=("import + export X84|$p83|$work/conv.x84|bash -c '$cli import $p83 -o $work/conv.kvr; $cli export $work/conv.kvr $work/conv.x84 --force'")
fi

# Every output once, so that the floors have something to copy; the import first, as the
# exports read its working file.
declare -A best bestfloor mem
for j in "${jobs[@]}"; do
  IFS='|' read -r name in out command <<<"$j"
  mem[$name]=$(eval peak "$command")
done
for ((i = 0; i < runs; ++i)); do
  for j in "${jobs[@]}"; do
    IFS='|' read -r name in out command <<<"$j"
    t=$(eval ms "$command")
    [[ -z ${best[$name]:-} || $t -lt ${best[$name]} ]] && best[$name]=$t
    t=$(ms floor "$in" "$out")
    [[ -z ${bestfloor[$name]:-} || $t -lt ${bestfloor[$name]} ]] && bestfloor[$name]=$t
  done
done
if [[ ${PRINT:-1} != 0 ]]; then
  j="print to PDF|$kvr|$work/bid.pdf|$cli print $kvr $work/bid.pdf"
  jobs+=("$j")
  IFS='|' read -r name in out command <<<"$j"
  mem[$name]=$(eval peak "$command")
  best[$name]=$(eval ms "$command")
  bestfloor[$name]=$(ms floor "$in" "$out")
fi

printf '%-24s %9s %9s %7s %9s %9s %6s\n' job ms floor ratio "peak MB" "file MB" ratio
for j in "${jobs[@]}"; do
  IFS='|' read -r name in out command <<<"$j"
  f=${bestfloor[$name]}
  ((f > 0)) || f=1
  larger=$(size_kb "$in")
  [[ -f $out ]] && (($(size_kb "$out") > larger)) && larger=$(size_kb "$out")
  awk -v n="$name" -v t="${best[$name]}" -v f="$f" -v m="${mem[$name]}" -v l="$larger" 'BEGIN {
    printf "%-24s %9d %9d %6.1fx %9.0f %9.0f %5.2fx\n", n, t, f, t / f, m / 1024, l / 1024, m / l
  }'
done
