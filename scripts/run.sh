#!/usr/bin/env bash
# Installs what is missing, builds and starts the V1.03-01 program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DTAVIR_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build-release" -j"$(nproc)" --target Tavir_4i_103_01 tavir_sim_panel
exec "$root/build-release/Tavir_4i_103_01" "$@"
