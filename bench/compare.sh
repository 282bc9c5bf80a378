#!/usr/bin/env bash
# The parse benchmarks of an earlier commit beside those of this tree, in one
# run: both pinned to the same core, rounds interleaved.
#
#   bench/compare.sh <commit> [benchmark filter]
#
# The earlier commit is extracted (git archive, no worktree) into
# ${TMPDIR:-/tmp}/zubrell-compare/<commit>/ and built there with the release
# preset and the benchmarks on; this tree is built in build/release as
# ./dev bench builds it. Both run request_bench from this tree's bench/
# sources, so each side is measured the same way; where those sources do not
# build against the earlier code, its own bench/ is used, and that is said.
#
# Each round runs both programs one after the other, the order turning every
# round. Printed per row: the median time of the rounds before and after and
# their ratio, the medians of the counters both sides report, and for a
# 64 MiB body row its time against the malloc+memcpy row of the same program
# and round (BM_MallocMemcpy64MiB), on each side.
#
# Settings (environment): CORE (the core both run on; the last one),
# ROUNDS (5), MIN_TIME (the --benchmark_min_time of a row in seconds, 0.5),
# JOBS (build jobs, 6).
# Needs git, cmake, ninja, taskset and python3.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: bench/compare.sh <commit> [benchmark filter]" >&2
  exit 2
fi
tree=$(cd "$(dirname "$0")/.." && pwd)
cd "$tree"
commit=$(git rev-parse --short=12 "$1^{commit}")
filter=${2:-.}
core=${CORE:-$(($(nproc) - 1))}
rounds=${ROUNDS:-5}
min_time=${MIN_TIME:-0.5}
jobs=${JOBS:-6}
scratch=${TMPDIR:-/tmp}/zubrell-compare/$commit
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# build <source dir>: the release preset with the benchmarks, request_bench only.
build() {
  (cd "$1" && cmake --preset release -DZUBRELL_BENCH=ON >/dev/null &&
     cmake --build --preset release -j "$jobs" --target request_bench >"$work/build.log" 2>&1)
}

echo "== building $commit in $scratch"
if [ ! -d "$scratch/src" ]; then
  mkdir -p "$scratch/src"
  git archive "$commit" | tar -x -C "$scratch/src"
  cp -r "$scratch/src/bench" "$scratch/bench-own"
fi
# use_bench <dir>: the bench/ sources to build with. Copied without their
# times, so that ninja rebuilds what they change, and only when they differ.
use_bench() {
  if ! diff -rq "$1" "$scratch/src/bench" >/dev/null 2>&1; then
    rm -rf "$scratch/src/bench"
    cp -r "$1" "$scratch/src/bench"
  fi
}
bench_from="this tree's bench/"
use_bench "$tree/bench"
if ! build "$scratch/src"; then
  bench_from="the commit's own bench/ (this tree's does not build against it)"
  use_bench "$scratch/bench-own"
  build "$scratch/src" || { cat "$work/build.log" >&2; exit 1; }
fi
echo "== building this tree in build/release"
build "$tree" || { cat "$work/build.log" >&2; exit 1; }

before=$scratch/src/build/release/bench/request_bench
after=$tree/build/release/bench/request_bench
echo "== $rounds rounds on core $core, filter '$filter'; before: $commit with $bench_from"
for r in $(seq "$rounds"); do
  if [ $((r % 2)) -eq 1 ]; then order="before after"; else order="after before"; fi
  for side in $order; do
    if [ "$side" = before ]; then bin=$before; else bin=$after; fi
    taskset -c "$core" "$bin" --benchmark_filter="$filter" --benchmark_min_time="$min_time" \
      --benchmark_out="$work/$side-$r.json" --benchmark_out_format=json >/dev/null 2>"$work/run.log" ||
      { cat "$work/run.log" >&2; exit 1; }
  done
  echo "   round $r done"
done

python3 - "$work" "$rounds" "$commit" <<'EOF'
import json, statistics, sys

work, rounds, commit = sys.argv[1], int(sys.argv[2]), sys.argv[3]
scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
ref = "BM_MallocMemcpy64MiB"

def load(side, r):
    with open(f"{work}/{side}-{r}.json") as f:
        rows = json.load(f)["benchmarks"]
    out = {}
    for b in rows:
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        counters = {k: v for k, v in b.items() if isinstance(v, (int, float)) and k not in (
            "real_time", "cpu_time", "iterations", "repetitions", "repetition_index", "threads",
            "family_index", "per_family_instance_index", "bytes_per_second", "items_per_second")}
        out[b["name"]] = (b["real_time"] * scale[b["time_unit"]], counters)
    return out

runs = {side: [load(side, r) for r in range(1, rounds + 1)] for side in ("before", "after")}
names = []
for side in ("after", "before"):
    for run in runs[side]:
        for n in run:
            if n not in names:
                names.append(n)

def median_time(side, name):
    ts = [run[name][0] for run in runs[side] if name in run]
    return statistics.median(ts) if ts else None

def median_counter(side, name, key):
    vs = [run[name][1][key] for run in runs[side] if name in run and key in run[name][1]]
    return statistics.median(vs) if vs else None

def against_ref(side, name):
    rs = [run[name][0] / run[ref][0] for run in runs[side] if name in run and ref in run]
    return statistics.median(rs) if rs else None

def show(ns):
    if ns is None:
        return "-"
    for unit, f in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= f:
            return f"{ns / f:.3g} {unit}"
    return f"{ns:.3g} ns"

width = max([len(n) for n in names] + [10])
print(f"\nmedian of {rounds} rounds; before = {commit}, after = this tree")
print(f"{'row':<{width}}  {'before':>10}  {'after':>10}  after/before")
for n in names:
    b, a = median_time("before", n), median_time("after", n)
    ratio = f"x{a / b:.2f}" if a and b else "-"
    extras = []
    keys = set()
    for side in ("before", "after"):
        for run in runs[side]:
            if n in run:
                keys.update(run[n][1])
    for k in sorted(keys):
        # A counter "ns/<unit>" is an inverted rate, in seconds per unit.
        f = 1e9 if k.startswith("ns/") else 1.0
        cb, ca = median_counter("before", n, k), median_counter("after", n, k)
        extras.append(f"{k} {'-' if cb is None else f'{cb * f:.4g}'} -> {'-' if ca is None else f'{ca * f:.4g}'}")
    if "Body64MiB" in n:
        rb, ra = against_ref("before", n), against_ref("after", n)
        if rb or ra:
            extras.append(f"vs malloc+memcpy {'-' if rb is None else f'x{rb:.2f}'} -> {'-' if ra is None else f'x{ra:.2f}'}")
    print(f"{n:<{width}}  {show(b):>10}  {show(a):>10}  {ratio:>7}   {'; '.join(extras)}")
EOF
