# Sourced by the benchmarks that time whole jobs as a user runs them.
#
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
