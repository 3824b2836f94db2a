#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
kodavci_install_packages "${kodavci_test_packages[@]}"

build_dir=${KODAVCI_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release ${KODAVCI_CMAKE_ARGS:-}
cmake --build "$build_dir"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
