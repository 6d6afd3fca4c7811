#!/usr/bin/env bash
# Where the time of one orders job goes: perf samples of the release build with
# their call stacks, reported as the entries that hold most of the time, both
# with what they call (children) and by themselves (self).
#
# usage: bench/orders/profile.sh [small|medium|large] [pdf|bvp] [DIR]
#   (medium pdf; DIR holds the databases, as bench/orders/run.sh makes them)
set -euo pipefail
cd "$(dirname "$0")/../.."
size="${1:-medium}"
format="${2:-pdf}"
dir="${3:-build/bench-orders}"
bash bench/orders/make_databases.sh "$dir" "$size"
export BEVARO_NOW="2026-12-15 10:30:00"
data="$dir/$size/perf.data"
perf record -q -F 2000 --call-graph dwarf,32768 -o "$data" -- \
  build/release/src/cli/bevaro prepare bench/orders/orders.json \
  --data "$dir/$size/orders.data.json" -o "$dir/$size/profiled.$format"
echo "== with what they call"
perf report -i "$data" --children --sort symbol --stdio -g none 2>/dev/null |
  grep -E '^ +[0-9]' | grep -v ' 0x0000' | head -40
echo "== by themselves"
perf report -i "$data" --no-children --sort dso,symbol --stdio -g none 2>/dev/null |
  grep -E '^ +[0-9]' | head -25
