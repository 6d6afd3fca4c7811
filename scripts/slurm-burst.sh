#!/usr/bin/env bash
# One document per record on a Slurm cluster: one array job of SHARDS tasks,
# task K running
#   bevaro prepare TEMPLATE --data DATA --burst --shard K/SHARDS -o OUTPATTERN
# in the current folder (which, with the files named, every node must see at
# the same path). Waits for the job, prints its id on the first line and exits
# with 1 when a task failed, naming each failed task and showing its messages.
#
# usage: scripts/slurm-burst.sh TEMPLATE DATA OUTPATTERN SHARDS
#   BEVARO   the program the tasks run (default: bevaro on PATH)
# The cluster is the one Slurm's commands reach (SLURM_CONF and the rest).
# Each task's messages go to slurm-burst-JOB_K.log here; a task that ends
# well without any leaves no log.
set -euo pipefail

usage() {
  echo "uso: $0 MODELLO DATI SCHEMA_USCITA PARTI" >&2
  exit 2
}
[ $# -eq 4 ] || usage
template="$1" data="$2" pattern="$3" shards="$4"
# Checked before any arithmetic: bash would evaluate an expression given here.
[[ "$shards" =~ ^[1-9][0-9]{0,5}$ ]] || usage

bevaro="$(command -v -- "${BEVARO:-bevaro}")" || {
  echo "programma non trovato: ${BEVARO:-bevaro} (BEVARO lo indica)" >&2
  exit 1
}
[[ "$bevaro" = /* ]] || bevaro="$PWD/$bevaro"

# The arguments travel in the job's environment, never through a shell's
# parsing, so a pattern's brackets, spaces or quotes reach bevaro unchanged.
export BEVARO_BURST_PROGRAM="$bevaro" BEVARO_BURST_TEMPLATE="$template" BEVARO_BURST_DATA="$data"
export BEVARO_BURST_PATTERN="$pattern" BEVARO_BURST_SHARDS="$shards"
job="$(sbatch --parsable --export=ALL --job-name=bevaro-burst --array="0-$((shards - 1))" \
  --output="slurm-burst-%A_%a.log" <<'EOF'
#!/bin/sh
exec "$BEVARO_BURST_PROGRAM" prepare "$BEVARO_BURST_TEMPLATE" --data "$BEVARO_BURST_DATA" --burst \
  --shard "$SLURM_ARRAY_TASK_ID/$BEVARO_BURST_SHARDS" -o "$BEVARO_BURST_PATTERN"
EOF
)"
job="${job%%;*}"  # "id;cluster" on a federation
echo "$job"
trap 'scancel "$job"; exit 130' INT TERM

# One line per task: "K STATE EXITCODE", once every task has ended.
task_states() {
  scontrol -o show job "$job" |
    sed -n 's/.*ArrayTaskId=\([0-9-]*\) .*JobState=\([A-Z_]*\) .*ExitCode=\([0-9:]*\).*/\1 \2 \3/p'
}
pause=1
while states="$(task_states)" && grep -Eq ' (PENDING|CONFIGURING|RUNNING|COMPLETING|SUSPENDED|REQUEUED|RESIZING|SIGNALING|STAGE_OUT)' <<<"$states"; do
  sleep "$pause"
  pause=$((pause < 5 ? pause + 1 : 5))
done
trap - INT TERM
if [ -z "$states" ]; then
  echo "lavoro $job: lo stato dei compiti non è più disponibile" >&2
  exit 1
fi

failed=0
for ((k = 0; k < shards; k++)); do
  log="slurm-burst-${job}_$k.log"
  read -r _ state code < <(grep "^$k " <<<"$states" || echo "$k SCONOSCIUTO -")
  if [ "$state" = COMPLETED ]; then
    [ -s "$log" ] || rm -f "$log"
    continue
  fi
  failed=$((failed + 1))
  echo "compito $k di $job fallito: $state, codice di uscita ${code%%:*} (registro $log)" >&2
  [ -s "$log" ] && sed 's/^/  /' "$log" >&2
done
[ "$failed" -eq 0 ]
