#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole processes on one file, side by side in one run: `kalvora-cli check` against `wc -l` of
# the same file, and `kalvora-cli write` against a copy flushed to disk with dd. Each command
# runs N times in turn with the others; the shortest time of each counts, as on a shared
# machine every longer one only waited for others.
#
#   bench/process_times.sh build/release/cli/kalvora-cli FILE [N]
set -euo pipefail
cli=$1
file=$2
runs=${3:-5}
out=$(mktemp --suffix=.d83)
trap 'rm -f "$out"' EXIT

ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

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
