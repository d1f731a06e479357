#!/usr/bin/env bash
# Installs what is missing, builds and starts the V1.03-01 program, or with
# "v102" as the first argument the V.1.02 program Tavir_4i.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program=Tavir_4i_103_01
if [[ "${1:-}" == "v102" ]]; then
  program=Tavir_4i
  shift
fi
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DTAVIR_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build-release" -j"$(nproc)" --target "$program" tavir_sim_panel
exec "$root/build-release/$program" "$@"
