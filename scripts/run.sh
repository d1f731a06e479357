#!/usr/bin/env bash
# Installs what is missing, builds and starts the V1.03-01 program, or with
# "v103" as the first argument the V1.03 program tavir_4i_103, with "v102"
# the V.1.02 program Tavir_4i.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program=Tavir_4i_103_01
case "${1:-}" in
  v102) program=Tavir_4i; shift ;;
  v103) program=tavir_4i_103; shift ;;
esac
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DTAVIR_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build-release" -j"$(nproc)" --target "$program" tavir_sim_panel
exec "$root/build-release/$program" "$@"
