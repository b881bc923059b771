#!/usr/bin/env bash
# Fuzzes the picture loader with libFuzzer for a while (seconds, default 300), seeded with
# the bad-input catalogue and the committed corpus. Installs clang's fuzzing runtime when
# missing (run as root on Debian 12). New inputs go to build-fuzz/corpus; copy the small,
# telling ones (and every crash, once fixed) to tests/fuzz/corpus so each test run replays them.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
source scripts/install-missing.sh
install_missing clang libclang-rt-14-dev
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DHUESET_FUZZ=ON -DHUESET_BUILD_TESTS=OFF -DHUESET_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build-fuzz -j2 hueset_load_fuzz
seeds=build-fuzz/seeds
rm -rf "$seeds" && mkdir -p "$seeds/all" build-fuzz/corpus
python3 tests/catalogue/make_catalogue.py "$seeds/all" tests/fixtures
# Regular files of a fuzzable size only; the bombs and the special files stay out.
find "$seeds/all" -maxdepth 1 -type f -size -64k -perm -u=r -exec cp {} "$seeds/" \;
rm -rf "$seeds/all"
cp tests/fixtures/*.jpg tests/fixtures/*.png tests/fixtures/*.gif "$seeds/"
./build-fuzz/tests/fuzz/hueset_load_fuzz build-fuzz/corpus tests/fuzz/corpus "$seeds" \
  -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=3072 -timeout=30 -print_final_stats=1 \
  -artifact_prefix=build-fuzz/
