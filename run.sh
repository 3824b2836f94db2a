#!/usr/bin/env bash
# Installs what is missing, builds the game (only what changed, and no tests or benchmarks)
# and starts it. Arguments go to the game, e.g. ./run.sh --version.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
kodavci_install_packages

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target kodavci
exec ./build/kodavci "$@"
