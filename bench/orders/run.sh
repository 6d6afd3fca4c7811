#!/usr/bin/env bash
# The orders benchmark, end to end as a user runs it: from process start to a
# finished file, `bevaro prepare` to .pdf and to .bvp against the floor program
# (bench/orders/floor.cpp) on the same database. Runs are paired (floor, pdf,
# bvp, floor, pdf, bvp, ...) so that other work on the machine weighs on all
# three alike; figures are medians, quoted as ratios to the floor's.
#
# usage: bench/orders/run.sh [--runs N] [--dir DIR] [--no-build] [SIZE ...]
#   SIZE: small, medium, large (all three when none is named); N runs each (5)
#   DIR holds the databases and outputs (build/bench-orders)
# Every output is checked first: customer totals, grand total and order count
# against SQL, "Pagina N di M" on the first and the last page.
set -euo pipefail
cd "$(dirname "$0")/../.."
here=bench/orders

default_sizes=(small medium large)
source bench/whole_jobs.sh

for size in "${sizes[@]}"; do
  d="$dir/$size"
  db="$d/orders.sqlite"
  prepare=("$bevaro" prepare "$here/orders.json" --data "$d/orders.data.json")
  # Correct output first: the engine's PDF, the floor's, and the .bvp played back.
  "${prepare[@]}" -o "$d/bevaro.pdf"
  "${prepare[@]}" -o "$d/bevaro.bvp"
  "$floor" "$db" "$d/floor.pdf"
  "$bevaro" render "$d/bevaro.bvp" -o "$d/bvp.pdf"
  for pdf in bevaro.pdf floor.pdf bvp.pdf; do
    python3 "$here/check_output.py" "$db" "$d/$pdf" >"$d/$pdf.pages"
  done
  results="$d/times.txt"
  : >"$results"
  : >"$d/times.stderr"
  for ((i = 0; i < runs; i++)); do
    measure floor "$results" "$floor" "$db" "$d/floor.pdf"
    measure pdf "$results" "${prepare[@]}" -o "$d/bevaro.pdf"
    measure bvp "$results" "${prepare[@]}" -o "$d/bevaro.bvp"
  done
done

python3 - "$dir" "${sizes[@]}" <<'EOF'
import os, statistics, sys
dir, sizes = sys.argv[1], sys.argv[2:]
med = {}
print(f"{'size':7}{'job':6}{'median s':>10}{'x floor':>9}{'peak MB':>9}{'x floor':>9}{'pages':>7}{'file MB':>9}")
for size in sizes:
    rows = [l.split() for l in open(os.path.join(dir, size, "times.txt"))]
    for job, out in (("floor", "floor.pdf"), ("pdf", "bevaro.pdf"), ("bvp", "bevaro.bvp")):
        secs = statistics.median(int(r[1]) / 1e6 for r in rows if r[0] == job)
        kb = statistics.median(int(r[2]) for r in rows if r[0] == job)
        med[size, job] = (secs, kb)
        pages_file = os.path.join(dir, size, ("bvp.pdf" if job == "bvp" else out) + ".pages")
        pages = open(pages_file).read().strip()
        mb = os.path.getsize(os.path.join(dir, size, out)) / 1e6
        fs, fkb = med[size, "floor"]
        print(f"{size:7}{job:6}{secs:10.3f}{secs / fs:9.2f}{kb / 1024:9.1f}{kb / fkb:9.2f}{pages:>7}{mb:9.2f}")
if ("medium", "pdf") in med and ("large", "pdf") in med:
    for job in ("floor", "pdf", "bvp"):
        t = med["large", job][0] / med["medium", job][0]
        m = med["large", job][1] / med["medium", job][1]
        print(f"large / medium, {job}: time {t:.2f}x, peak memory {m:.2f}x")
EOF
