#!/usr/bin/env bash
# Installs what is missing, builds the engine and the demo application, and starts the
# application. Without a display it speaks a text through the sound system instead (the text given
# after --say, or a greeting); "--say text..." does so in any case.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
sv_install_packages "${SV_BUILD_PACKAGES[@]}" "${SV_APP_PACKAGES[@]}" alsa-utils
cmake -S . -B build/demo -G Ninja -DCMAKE_BUILD_TYPE=Release -DSV_BUILD_APP=ON >/dev/null
cmake --build build/demo -j "$(nproc)" --target sv_demo sv_say

# sv_say falls back to the software device, saying so, on a machine without a sound device.
greeting="Hello. This is the speech engine speaking through your sound system."
if [ "${1:-}" = "--say" ]; then
  shift
  [ $# -gt 0 ] || set -- "$greeting"
  exec build/demo/tools/sv_say "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: speaking through the sound system instead of starting the window." >&2
  [ $# -gt 0 ] || set -- "$greeting"
  exec build/demo/tools/sv_say "$@"
fi
exec build/demo/app/sv_demo
