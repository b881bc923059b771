#!/usr/bin/env bash
# Installs what building, running and testing Hueset needs on Debian 12 (run as root).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-image-formats-plugins qt6-translations-l10n
  libhwy-dev libgif-dev libimagequant-dev libjpeg62-turbo-dev libx11-dev
  liblcms2-dev libtiff-dev liblcms2-utils libtiff-tools
  xvfb xauth xdotool x11-utils imagemagick
  fonts-wqy-microhei matchbox-window-manager
  g++-mingw-w64-x86-64 wine64
  python3 python3-gi gir1.2-atspi-2.0 python3-pyatspi at-spi2-core dbus-daemon dbus-session-bus-common
)
source "$(dirname "$0")/install-missing.sh"
install_missing "${packages[@]}"
