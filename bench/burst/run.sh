#!/usr/bin/env bash
# One document per customer: the orders database (medium size, 1,000
# customers, unless told another) burst into one PDF each by `bevaro prepare
# --burst`, with one process and with two shards running at once (`--shard
# 0/2` and `1/2`), each against the floor program drawing the same documents
# the same way (bench/orders/floor.cpp --burst). Runs are paired (floor and
# bevaro with one process, then with two shards, and again); figures are
# medians: documents per second, and bevaro's time as a ratio to the floor's.
#
# usage: bench/burst/run.sh [--runs N] [--dir DIR] [--no-build] [SIZE ...]
#   SIZE: small, medium (the default), large; N runs each (5)
#   DIR holds the databases and outputs (build/bench-orders, shared with
#   bench/orders/run.sh)
# Every output is checked first: one file per customer, the same files from
# one process and from two shards, and a sample of documents against SQL.
set -euo pipefail
cd "$(dirname "$0")/../.."
here=bench/burst

default_sizes=(medium)
source bench/whole_jobs.sh

# The jobs: the program and the number of shards at once.
jobs=(floor1 bevaro1 floor2 bevaro2)
# The command of a job, writing its documents into $out/JOB.
command_of() {
  local shards=(bash "$here/shards.sh" "${1: -1}")
  case "$1" in
    floor*) command=("${shards[@]}" "$floor" "$db" --burst "$out/$1") ;;
    bevaro*) command=("${shards[@]}" "$bevaro" prepare bench/orders/orders.json --data "$d/orders.data.json"
                      --burst -o "$out/$1/[Dati.Clienti.id]-[Dati.Clienti.name].pdf") ;;
  esac
}

for size in "${sizes[@]}"; do
  d="$dir/$size"
  db="$d/orders.sqlite"
  out="$d/burst"
  rm -rf "$out"

  # Correct output first.
  for job in "${jobs[@]}"; do
    mkdir -p "$out/$job"
    command_of "$job"
    "${command[@]}"
  done
  customers=$(sqlite3 "$db" "SELECT COUNT(*) FROM customers")
  for job in "${jobs[@]}"; do
    files=$(find "$out/$job" -name '*.pdf' | wc -l)
    if [ "$files" -ne "$customers" ]; then
      echo "$size, $job: $files documenti, il database ha $customers clienti" >&2
      exit 1
    fi
  done
  # The same files, byte for byte but for the second each was made at.
  python3 - "$out/bevaro1" "$out/bevaro2" <<'PY'
import os, re, sys
def documents(folder):
    return {name: re.sub(rb"/CreationDate \(D:[0-9Z+'-]*\)", b"", open(os.path.join(folder, name), "rb").read())
            for name in os.listdir(folder)}
if documents(sys.argv[1]) != documents(sys.argv[2]):
    sys.exit("un processo e due parti non danno gli stessi file")
PY
  for id in $(sqlite3 "$db" "SELECT id FROM customers WHERE id % 97 = 1 ORDER BY id"); do
    for pdf in "$out/floor1/$id.pdf" "$out/bevaro1/$id-"*.pdf; do
      python3 bench/orders/check_output.py "$db" "$pdf" "$id" >/dev/null
    done
  done

  results="$out/times.txt"
  : >"$results"
  : >"$out/times.stderr"
  for ((i = 0; i < runs; i++)); do
    for job in "${jobs[@]}"; do
      command_of "$job"
      measure "$job" "$results" "${command[@]}"
    done
  done

  python3 - "$size" "$results" "$customers" <<'PY'
import statistics, sys
size, results, documents = sys.argv[1], sys.argv[2], int(sys.argv[3])
rows = [l.split() for l in open(results)]
def median(job, column):
    return statistics.median(int(r[column]) for r in rows if r[0] == job)
print(f"{size} ({documents} documents)")
print(f"{'job':10}{'median s':>10}{'docs/s':>9}{'x floor':>9}{'peak MB':>9}")
for n in (1, 2):
    floor = median(f"floor{n}", 1) / 1e6
    for job in (f"floor{n}", f"bevaro{n}"):
        secs = median(job, 1) / 1e6
        print(f"{job:10}{secs:10.3f}{documents / secs:9.1f}{secs / floor:9.2f}{median(job, 2) / 1024:9.1f}")
PY
done
