#!/usr/bin/env bash
# The main job: installs what is needed, builds the release, shows the engine at
# work and starts the host program (under Xvfb, with a screenshot, when there is
# no screen).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release
# Only what this job runs: the command, the host program and its sample files
# (the tests and benchmarks are built by scripts/test.sh and bench/).
cmake --build --preset release --target bevaro bevaro-host host_samples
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

# The host program and its sample report: the report as a PDF, then the host,
# which on a desktop waits for "Anteprima" to be pressed. Without a screen it
# runs under Xvfb, presses the button itself and leaves a screenshot of the preview.
host=build/release/src/host
"$bevaro" prepare "$host/prova.bvf" --data "$host/prova.data.json" -o "$samples/prova-report.pdf"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Programma ospite: premere Anteprima ($host/bevaro-host)"
  "$host/bevaro-host"
else
  xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
    "$host/bevaro-host" --snapshot "$samples/host-preview.png"
  echo "Programma ospite: anteprima in $samples/host-preview.png, report in $samples/prova-report.pdf"
fi
