#!/usr/bin/env bash
# Installs what the tests need, builds with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
for s in scripts/services/*.sh; do [ -e "$s" ] && bash "$s"; done
cmake --preset debug
cmake --build --preset debug
ctest --preset debug
