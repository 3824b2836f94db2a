#!/usr/bin/env bash
# Installs what is missing, builds (only what changed) and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
kodavci_install_packages

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
exec ./build/kodavci "$@"
