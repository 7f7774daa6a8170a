#!/usr/bin/env bash
# Installs everything needed to build, run and test the program on Debian 12.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev libjavascriptcoregtk-4.1-dev
  libcurl4-openssl-dev nlohmann-json3-dev libbrotli-dev brotli libx11-dev
  # run (dbus-daemon has dbus-run-session, which tools/run.sh starts the
  # program with where there is no session bus)
  dbus dbus-daemon dbus-x11 xdg-utils
  # tests
  googletest libgtest-dev xvfb openbox xdotool x11-utils imagemagick weston at-spi2-core gir1.2-atspi-2.0
  python3 python3-dbus python3-gi gir1.2-glib-2.0 nodejs iproute2 util-linux
  # the formatter check (tools/check-format.sh)
  clang-format
  # the page scripts' linter (tools/lint-page-scripts.sh)
  eslint
  # packaging (cpack -G DEB) and its test
  dpkg-dev file desktop-file-utils lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
