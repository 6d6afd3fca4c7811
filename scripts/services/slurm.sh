#!/usr/bin/env bash
# Starts a private single-node Slurm cluster on this machine for the batch
# tests: its own munged (key and socket in the cluster folder), slurmctld and
# slurmd, all as root, on ports of their own so that a cluster the machine
# already belongs to is left alone. Installs Debian's slurm-wlm and munge when
# they are missing. Idempotent: daemons that answer are left alone.
# There is no systemd here, so the daemons are started directly.
#
#   BEVARO_SLURM_DIR   cluster folder (default /tmp/bevaro-slurm)
#   BEVARO_SLURM_PORT  slurmctld's port; slurmd takes the next one (default 63817)
# Clients reach it with SLURM_CONF=$BEVARO_SLURM_DIR/slurm.conf.
set -euo pipefail

dir="${BEVARO_SLURM_DIR:-/tmp/bevaro-slurm}"
port="${BEVARO_SLURM_PORT:-63817}"
conf="$dir/slurm.conf"
socket="$dir/munge/munge.socket"
export SLURM_CONF="$conf"

if [ "$(id -u)" -ne 0 ]; then
  # slurmd runs the jobs of every user and must be root.
  echo "slurm.sh: the cluster needs root; the Slurm tests will skip" >&2
  exit 0
fi

packages=(slurm-wlm munge)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

alive() { [ -f "$1" ] && kill -0 "$(cat "$1")" 2>/dev/null; }
node_ready() { sinfo -h -N -o %T 2>/dev/null | grep -Eq '^(idle|mixed|allocated)'; }

if alive "$dir/munge/munged.pid" && alive "$dir/slurmctld.pid" && alive "$dir/slurmd.pid" && node_ready; then
  exit 0
fi

mkdir -p "$dir/munge" "$dir/state" "$dir/spool" "$dir/log"
# munged refuses a key others may read and a socket folder others may write
# to or cannot enter.
chmod 0755 "$dir" "$dir/munge"
[ -f "$dir/munge/munge.key" ] || mungekey --create --keyfile="$dir/munge/munge.key"

host="$(hostname -s)"
# The node as slurmd sees it (CPUs, sockets, cores, memory), reached on loopback.
node="$(slurmd -C | head -n 1) NodeAddr=127.0.0.1"
cat >"$conf.tmp" <<EOF
ClusterName=bevaro
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SwitchType=switch/none
MpiDefault=none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
MinJobAge=300
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
$node
PartitionName=batch Nodes=ALL Default=YES MaxTime=INFINITE State=UP
EOF
mv -f "$conf.tmp" "$conf"

if ! alive "$dir/munge/munged.pid"; then
  munged --socket="$socket" --key-file="$dir/munge/munge.key" --pid-file="$dir/munge/munged.pid" \
    --log-file="$dir/log/munged.log" --seed-file="$dir/munge/munged.seed"
fi
alive "$dir/slurmctld.pid" || slurmctld
alive "$dir/slurmd.pid" || slurmd
for _ in $(seq 1 100); do node_ready && break; sleep 0.2; done
if ! node_ready; then
  # A node left down by an earlier run comes back once its slurmd answers.
  scontrol update NodeName="$host" State=RESUME 2>/dev/null || true
  for _ in $(seq 1 50); do node_ready && break; sleep 0.2; done
fi
if ! node_ready; then
  echo "slurm.sh: the cluster did not start (see $dir/log)" >&2
  exit 1
fi
