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
