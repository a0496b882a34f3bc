# Installs the Debian packages that a build needs and that are missing (sourced by the scripts).
sv_install_packages() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

SV_BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config libasound2-dev libgtest-dev)
# The demo application: Qt 6 Widgets, the platform plugins (a window on X11 or Wayland, offscreen for
# the widget tests) and a font for its texts.
SV_APP_PACKAGES=(qt6-base-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core)
# The fuzz targets: clang with its libFuzzer and sanitizer runtimes.
SV_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
