# Sourced, from the repository's root, by the benchmarks that time whole jobs
# as a user runs them against the floor program of the orders database.
# Reads their common options into runs, dir and sizes (the caller's
# default_sizes when none is named), builds the release's `bevaro` and the
# floor unless told not to, makes the databases and defines measure.
#
#   [--runs N] [--dir DIR] [--no-build] [small|medium|large ...]
#   N runs each (5); DIR holds the databases and outputs (build/bench-orders)

runs=5
dir=build/bench-orders
build=1
sizes=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --dir) dir="$2"; shift 2 ;;
    --no-build) build=0; shift ;;
    small|medium|large) sizes+=("$1"); shift ;;
    *) echo "uso: $0 [--runs N] [--dir DIR] [--no-build] [small|medium|large ...]" >&2; exit 2 ;;
  esac
done
[ ${#sizes[@]} -gt 0 ] || sizes=("${default_sizes[@]}")

if [ "$build" = 1 ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target bevaro orders_floor -- -j2 >/dev/null
fi
bevaro=build/release/src/cli/bevaro
floor=build/release/bench/orders_floor
bash bench/orders/make_databases.sh "$dir" "${sizes[@]}"
# The page footer shows the date: fixed, so every run draws the same pages.
export BEVARO_NOW="2026-12-15 10:30:00"

# measure JOB RESULTS COMMAND...: one run of COMMAND, from process start to
# its end; appends "JOB MICROSECONDS PEAK_KILOBYTES" to RESULTS (the peak is
# the largest resident memory of COMMAND or of any process it waited for).
# Its stdout is dropped and its stderr kept in RESULTS with .stderr for .txt.
measure() {
  local job="$1" results="$2"
  shift 2
  local report start end
  report=$(mktemp)
  start=$(date +%s%N)
  # Not on a terminal: the progress line would be timed too.
  /usr/bin/time -v -o "$report" "$@" >/dev/null 2>>"${results%.txt}.stderr"
  end=$(date +%s%N)
  local kb
  kb=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$report")
  rm -f "$report"
  echo "$job $(( (end - start) / 1000 )) $kb" >>"$results"
}
