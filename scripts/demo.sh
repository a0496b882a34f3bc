#!/usr/bin/env bash
# Installs what is missing, builds the engine, and speaks a text through the sound system
# (the text given as arguments, or a greeting).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
sv_install_packages "${SV_BUILD_PACKAGES[@]}" alsa-utils
cmake -S . -B build/demo -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/demo -j "$(nproc)" --target sv_say
exec build/demo/tools/sv_say "$@"
