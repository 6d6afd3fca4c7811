#!/usr/bin/env bash
# Makes the databases of the orders benchmark: DIR/SIZE/orders.sqlite, each with
# the report's data description beside it, so that a size is prepared with
#   bevaro prepare bench/orders/orders.json --data DIR/SIZE/orders.data.json -o OUT.pdf
# usage: make_databases.sh DIR [small|medium|large ...]   (all three when none is named)
# A database that exists and is newer than the generator is kept: the generator
# has a fixed seed, so it would only write the same rows again.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
generator="${BEVARO_ORDERS_GENERATOR:-$here/../../../shared/bench/make_orders_db.py}"

if [ $# -lt 1 ]; then
  echo "uso: $0 CARTELLA [small|medium|large ...]" >&2
  exit 2
fi
dir="$1"
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(small medium large)
if [ ! -f "$generator" ]; then
  echo "generatore dei dati non trovato: $generator (BEVARO_ORDERS_GENERATOR lo indica)" >&2
  exit 1
fi

for size in "${sizes[@]}"; do
  case "$size" in
    small) customers=100 ;;
    medium) customers=1000 ;;
    large) customers=10000 ;;
    *) echo "dimensione sconosciuta: $size (small, medium o large)" >&2; exit 2 ;;
  esac
  mkdir -p "$dir/$size"
  db="$dir/$size/orders.sqlite"
  if [ ! -f "$db" ] || [ "$generator" -nt "$db" ]; then
    # Written under another name first, so a failed run leaves no half database.
    python3 "$generator" "$db.tmp" --customers "$customers" --orders-per-customer 10
    mv -f "$db.tmp" "$db"
  fi
  cp "$here/orders.data.json" "$dir/$size/orders.data.json"
done
