#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# What one tavrel process per configuration file costs beyond a program
# that only uses the LIRC library on the same files: lirc_only parses each
# file, renders every code and prints the durations; tavrel converts it as
# a user runs it (-o FILE, a new file each run, its own environment). Both
# run once per file, in alternating rounds in the same run, and the CPU
# time (user plus system) of all their processes is summed per program.
#   bash bench/startup_bench.sh TAVREL LIRC_ONLY GEN_LIRCD_TREE [FILES|DIR|FILE] [ROUNDS]
# FILES: the size of the generated tree of configurations (default 300);
# DIR: the configuration files under DIR instead; FILE: that one file, 300
# times (a small file shows the start-up alone). ROUNDS (default 3): runs
# of each program over every file. Read the difference per run and the
# ratio; absolute times depend on the machine and its load.
# TAVREL_BEFORE=PATH adds a second tavrel (an earlier build, say) to the
# same alternating rounds, so that a change is measured side by side.
set -euo pipefail
tavrel=$(realpath "$1")
ref=$(realpath "$2")
gen=$(realpath "$3")
source=${4:-300}
rounds=${5:-3}
before=${TAVREL_BEFORE:+$(realpath "$TAVREL_BEFORE")}

if [ -e "$source" ]; then source=$(realpath "$source"); fi
work=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-startup-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
if [ -d "$source" ]; then
  mapfile -d '' files < <(find "$source" -type f -print0 | sort -z)
elif [ -f "$source" ]; then
  files=()
  for ((k = 0; k < 300; k++)); do files+=("$source"); done
else
  "$gen" tree "$source"
  mapfile -d '' files < <(find tree -type f -print0 | sort -z)
fi
count=${#files[@]}
[ "$count" -gt 0 ] || { echo "no configuration files" >&2; exit 1; }

# CPU clock ticks of the waited-for children of this shell, user and
# system, into the named variables (read here: a subshell has its own).
child_ticks() {
  local -a f
  read -r -a f <"/proc/$BASHPID/stat"
  printf -v "$1" %s "${f[15]}"
  printf -v "$2" %s "${f[16]}"
}

# One run per file into a new folder; adds the ticks to the program's sums.
declare -A user=([ref]=0 [tavrel]=0 [before]=0)
declare -A system=([ref]=0 [tavrel]=0 [before]=0)
block() {
  local which=$1 i=0 u0 s0 u1 s1
  rm -rf out && mkdir out
  child_ticks u0 s0
  for f in "${files[@]}"; do
    i=$((i + 1))
    # The shell's report of a program killed by a signal (the library dies
    # on some files) goes with the program's messages.
    if [ "$which" = ref ]; then
      { "$ref" "$f" "out/$i.txt" >/dev/null || true; } 2>/dev/null
    elif [ "$which" = before ]; then
      { "$before" -o "out/$i.xml" "$f" >/dev/null || true; } 2>/dev/null
    else
      { "$tavrel" -o "out/$i.xml" "$f" >/dev/null || true; } 2>/dev/null
    fi
  done
  child_ticks u1 s1
  user[$which]=$((user[$which] + u1 - u0))
  system[$which]=$((system[$which] + s1 - s0))
}

for ((r = 0; r < rounds; r++)); do
  # The order alternates, so that neither program always runs first.
  if ((r % 2 == 0)); then
    block ref; [ -z "$before" ] || block before; block tavrel
  else
    block tavrel; [ -z "$before" ] || block before; block ref
  fi
done

runs=$((count * rounds))
echo "files: $count; rounds: $rounds; processors: $(nproc)"
awk -v hz="$(getconf CLK_TCK)" -v runs="$runs" \
  -v ru="${user[ref]}" -v rs="${system[ref]}" \
  -v tu="${user[tavrel]}" -v ts="${system[tavrel]}" \
  -v before="$before" -v bu="${user[before]}" -v bs="${system[before]}" 'BEGIN {
    ms = 1000 / hz / runs
    printf "lirc_only:  %6.3f ms CPU per run (user %.3f, system %.3f)\n", (ru + rs) * ms, ru * ms, rs * ms
    printf "tavrel:     %6.3f ms CPU per run (user %.3f, system %.3f)\n", (tu + ts) * ms, tu * ms, ts * ms
    printf "difference: %6.3f ms per run; tavrel/lirc_only %.2f\n", (tu + ts - ru - rs) * ms, (tu + ts) / (ru + rs)
    if (before != "") {
      printf "before:     %6.3f ms CPU per run (user %.3f, system %.3f)\n", (bu + bs) * ms, bu * ms, bs * ms
      printf "difference: %6.3f ms per run; before/lirc_only %.2f\n", (bu + bs - ru - rs) * ms, (bu + bs) / (ru + rs)
    }
  }'
