#!/usr/bin/env bash
# Installs what is missing, builds the game (only what changed, and no tests or benchmarks)
# and starts it. Arguments go to the game, e.g. ./run.sh --version.
# KODAVCI_BUILD_DIR names another build folder (default build/); one already configured keeps
# its own settings.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
kodavci_install_packages

build_dir=${KODAVCI_BUILD_DIR:-build}
if [ -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S . -B "$build_dir" >/dev/null
else
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build_dir" --target kodavci
echo "run.sh: built the game only; tests and benchmarks: cmake --build $build_dir" >&2
# The game's binary is built in the folder of its target; the build knows where that is.
exec "$build_dir/app/kodavci" "$@"
