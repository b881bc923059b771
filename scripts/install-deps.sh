#!/usr/bin/env bash
# Installs what building, running and testing Hueset needs on Debian 12 (run as root).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-image-formats-plugins qt6-translations-l10n
  libhwy-dev libgif-dev libimagequant-dev libx11-dev
  xvfb xauth xdotool x11-utils imagemagick
  fonts-wqy-microhei matchbox-window-manager
  python3 python3-gi gir1.2-atspi-2.0 python3-pyatspi at-spi2-core dbus-daemon dbus-session-bus-common
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
