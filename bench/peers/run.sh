#!/usr/bin/env bash
# Hueset's render path against libvips and Pillow on a real photograph, in one run that
# alternates the contenders: medians, ratios, two cores against one, and the quality of each
# result against a double-precision reference.
#
#   bench/peers/run.sh BUILD_DIR [ROUNDS]
#
# BUILD_DIR is a Release or RelWithDebInfo build of Hueset; its peers/ folder holds the
# photograph and the results. Installs libvips-dev, python3-pil and python3-numpy when missing
# (as root, like scripts/install-deps.sh); the project's own tests never need them.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: run.sh BUILD_DIR [ROUNDS]}" && pwd)
rounds=${2:-9}
work="$build/peers"
mkdir -p "$work"
python=/usr/bin/python3 # Debian's, where python3-pil and python3-numpy are installed

missing=()
for package in libvips-dev python3-pil python3-numpy; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if ((${#missing[@]})); then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A photograph from a Debian package, cut to 24 megapixels here; nothing of it is committed.
if [[ ! -f "$work/photo.jpg" ]]; then
    (cd "$work" && apt-get download lomiri-wallpapers-20.04 && dpkg-deb -x lomiri-wallpapers-20.04_*_all.deb package)
    "$python" "$here/peers.py" cut "$work/package/usr/share/backgrounds/Kleiber_by_Lukas_Baubkus.jpg" "$work"
fi

cc -O2 -o "$work/vips_peer" "$here/vips_peer.c" $(pkg-config --cflags --libs vips) -lm
cmake --build "$build" --target hueset_peer >/dev/null
"$python" "$here/peers.py" run "$build/bench/hueset_peer" "$work" "$rounds"
