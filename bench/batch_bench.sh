#!/bin/bash
# Batch mode on a generated tree of configuration files: the CPU time of one
# batch run side by side with one tavrel process per file (the same files,
# the same outputs, in the same run), then the batch run's scaling with -j.
#   bash bench/batch_bench.sh TAVREL GEN_LIRCD_TREE [FILES]
# Figures: CPU seconds (user + system, children included) and wall seconds;
# read the ratios, absolute times depend on the machine and its load.
set -euo pipefail
tavrel=$(realpath "$1")
gen=$(realpath "$2")
files=${3:-3000}

work=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-batch-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
"$gen" tree "$files"
export SOURCE_DATE_EPOCH=1700000000

# CPU and wall seconds of a command: "cpu wall".
measure() {
  local t0 t1 c0 c1 me=$BASHPID
  c0=$(awk '{print $14+$15+$16+$17}' "/proc/$me/stat")
  t0=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || true
  t1=$(date +%s.%N)
  c1=$(awk '{print $14+$15+$16+$17}' "/proc/$me/stat")
  local hz
  hz=$(getconf CLK_TCK)
  awk -v c0="$c0" -v c1="$c1" -v hz="$hz" -v t0="$t0" -v t1="$t1" \
    'BEGIN { printf "%.2f %.2f\n", (c1 - c0) / hz, t1 - t0 }'
}

per_file() {
  rm -rf single && mkdir single
  local n=0
  while IFS= read -r -d '' f; do
    n=$((n + 1))
    "$tavrel" -o "single/$n.xml" "$f" 2>/dev/null || true
  done < <(find tree -type f -print0 | sort -z)
}

batch() {
  rm -rf out
  "$tavrel" --batch=out -q -j "$1" tree
}

codes=$(grep -c '^          KEY_\|^    name RAW_' -r tree | awk -F: '{s+=$2} END {print s}')
echo "tree: $files files, $codes codes; processors: $(nproc)"
read -r batch_cpu batch_wall < <(measure batch 1)
read -r single_cpu single_wall < <(measure per_file)
awk -v b="$batch_cpu" -v s="$single_cpu" -v bw="$batch_wall" -v sw="$single_wall" \
  'BEGIN { printf "batch -j 1:        cpu %7.2f s  wall %7.2f s\n", b, bw
           printf "one run per file:  cpu %7.2f s  wall %7.2f s\n", s, sw
           printf "cpu per-file/batch: %.2f\n", s / b }'
for j in 1 2 4 8; do
  read -r cpu wall < <(measure batch "$j")
  [ "$j" = 1 ] && base=$wall
  awk -v j="$j" -v c="$cpu" -v w="$wall" -v b="$base" \
    'BEGIN { printf "batch -j %d:  cpu %7.2f s  wall %7.2f s  speed-up %.2f\n", j, c, w, b / w }'
done
