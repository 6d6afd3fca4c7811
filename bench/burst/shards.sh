#!/usr/bin/env bash
# Runs N shards of a batch at once on this machine: COMMAND --shard K/N for
# K = 0 .. N-1, each a process of its own; fails when any of them fails.
# usage: bench/burst/shards.sh N COMMAND...
set -euo pipefail
n="$1"
shift
pids=()
for ((k = 0; k < n; k++)); do
  "$@" --shard "$k/$n" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit "$status"
