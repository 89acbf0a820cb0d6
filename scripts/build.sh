#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as the first argument,
# with further arguments passed to CMake).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$root/build"}
shift || true
cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
