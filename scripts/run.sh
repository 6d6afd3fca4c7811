#!/usr/bin/env bash
# The main job: installs what is needed, builds the release and shows the engine at work.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release
cmake --build --preset release
bevaro=build/release/src/cli/bevaro
"$bevaro" --help
"$bevaro" selfcheck
# A few report expressions: number words, number patterns, currency, a condition.
"$bevaro" eval "NUMBERTOLETTER(1234.5)" "FORMATFLOAT('#,##0.00', -1234.5)" "MONEYTOEURO(1000000)" \
  "IF(7 MOD 2 = 1, 'dispari', 'pari')" "PHRASECASE('mario rossi-bianchi')"
# The orders sample at the benchmark's small size: build/samples/orders.pdf and
# the first page as build/samples/orders.png.
samples=build/samples
bash bench/orders/make_databases.sh "$samples" small
"$bevaro" prepare resources/samples/orders.json --data "$samples/small/orders.data.json" -o "$samples/orders.pdf"
"$bevaro" prepare resources/samples/orders.json --data "$samples/small/orders.data.json" -o "$samples/orders.png" --page 1
echo "Report di esempio: $samples/orders.pdf, prima pagina in $samples/orders.png"
