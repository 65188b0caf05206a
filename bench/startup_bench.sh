#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# What one tavrel process per configuration file costs beyond a program
# that only uses the LIRC library on the same files: lirc_only parses each
# file, renders every code and prints the durations; tavrel converts it as
# a user runs it (-o FILE, a new file each run, its own environment). Both
# run once per file, one after the other in an order that turns round
# from file to file, and the CPU time (user plus system) of each process
# is summed per program.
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

# CPU time in milliseconds of the waited-for children of this shell, user
# and system, into the named variables: the shell's `times`, written to a
# file, so that no subshell runs for it.
child_ms() {
  local line
  times >"$work/times"
  { read -r line && read -r line; } <"$work/times"
  [[ $line =~ ^([0-9]+)m([0-9]+)\.([0-9]{3})s\ ([0-9]+)m([0-9]+)\.([0-9]{3})s$ ]] ||
    { echo "cannot read the times of the runs: $line" >&2; exit 1; }
  local -a m=("${BASH_REMATCH[@]}")
  printf -v "$1" %s $((m[1] * 60000 + 10#${m[2]} * 1000 + 10#${m[3]}))
  printf -v "$2" %s $((m[4] * 60000 + 10#${m[5]} * 1000 + 10#${m[6]}))
}

# One run of a program on file f (the i-th), into a new file of its own;
# adds its CPU time to the program's sums.
declare -A user=([ref]=0 [tavrel]=0 [before]=0)
declare -A system=([ref]=0 [tavrel]=0 [before]=0)
run_one() {
  local which=$1 i=$2 f=$3 u0 s0 u1 s1
  child_ms u0 s0
  # The shell's report of a program killed by a signal (the library dies
  # on some files) goes with the program's messages.
  case $which in
    ref) { "$ref" "$f" "out/$i.txt" >/dev/null || true; } 2>/dev/null ;;
    before) { "$before" -o "out/$i.before.xml" "$f" >/dev/null || true; } 2>/dev/null ;;
    *) { "$tavrel" -o "out/$i.xml" "$f" >/dev/null || true; } 2>/dev/null ;;
  esac
  child_ms u1 s1
  user[$which]=$((user[$which] + u1 - u0))
  system[$which]=$((system[$which] + s1 - s0))
}

programs=(ref tavrel)
[ -z "$before" ] || programs=(ref before tavrel)
for ((r = 0; r < rounds; r++)); do
  rm -rf out && mkdir out
  i=0
  for f in "${files[@]}"; do
    i=$((i + 1))
    # The order turns round from file to file, so that neither program
    # always runs first and a change of the machine's load falls on all.
    if (((i + r) % 2 == 0)); then
      for ((k = 0; k < ${#programs[@]}; k++)); do run_one "${programs[k]}" $i "$f"; done
    else
      for ((k = ${#programs[@]} - 1; k >= 0; k--)); do run_one "${programs[k]}" $i "$f"; done
    fi
  done
done

runs=$((count * rounds))
echo "files: $count; rounds: $rounds; processors: $(nproc)"
awk -v runs="$runs" \
  -v ru="${user[ref]}" -v rs="${system[ref]}" \
  -v tu="${user[tavrel]}" -v ts="${system[tavrel]}" \
  -v before="$before" -v bu="${user[before]}" -v bs="${system[before]}" 'BEGIN {
    ms = 1 / runs
    printf "lirc_only:  %6.3f ms CPU per run (user %.3f, system %.3f)\n", (ru + rs) * ms, ru * ms, rs * ms
    printf "tavrel:     %6.3f ms CPU per run (user %.3f, system %.3f)\n", (tu + ts) * ms, tu * ms, ts * ms
    printf "difference: %6.3f ms per run; tavrel/lirc_only %.2f\n", (tu + ts - ru - rs) * ms, (tu + ts) / (ru + rs)
    if (before != "") {
      printf "before:     %6.3f ms CPU per run (user %.3f, system %.3f)\n", (bu + bs) * ms, bu * ms, bs * ms
      printf "difference: %6.3f ms per run; before/lirc_only %.2f\n", (bu + bs - ru - rs) * ms, (bu + bs) / (ru + rs)
    }
  }'
