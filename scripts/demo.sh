#!/usr/bin/env bash
# Installs what is missing, builds the engine and the demo application, and starts the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
sv_install_packages "${SV_BUILD_PACKAGES[@]}" "${SV_APP_PACKAGES[@]}"
cmake -S . -B build/demo -G Ninja -DCMAKE_BUILD_TYPE=Release -DSV_BUILD_APP=ON >/dev/null
cmake --build build/demo -j "$(nproc)"
exec build/demo/app/sv_demo "$@"
