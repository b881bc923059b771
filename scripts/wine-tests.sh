#!/usr/bin/env bash
# Cross-builds the Windows platform layer (no Qt) with mingw-w64 and runs its tests under Wine,
# in a private Wine prefix without a display. Says plainly, and exits 0, when the cross compiler
# or Wine is missing; scripts/install-deps.sh installs both.
# Usage: scripts/wine-tests.sh [BUILD-DIR]    (default: build-win32)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-win32}

skip() {
    echo "SKIPPED: the Windows tests under Wine did not run: $*."
    exit 0
}

# A file of an installed Debian package whose name ends in /NAME.
package_file() {
    dpkg-query -L "$1" 2>/dev/null | grep -m1 "/$2\$" || true
}

# find_tool NAME PACKAGE: the tool on the PATH, else where its package put it.
find_tool() {
    local found
    found=$(command -v "$1" || package_file "$2" "$1")
    [ -n "$found" ] && [ -x "$found" ] && echo "$found"
}

compiler=$(find_tool x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix) ||
    skip "no mingw-w64 cross compiler (package g++-mingw-w64-x86-64)"
# Debian's wine64 package keeps its loader out of the PATH (/usr/lib/wine/wine64 on Debian 12).
wine=${HUESET_WINE:-$(find_tool wine64 wine64 || find_tool wine wine || true)}
[ -n "$wine" ] && [ -x "$wine" ] || skip "no Wine loader (package wine64)"
wineserver=$(find_tool wineserver "$(dpkg-query -S "$wine" 2>/dev/null | cut -d: -f1 | head -n1)" ||
    find_tool wineserver libwine || true)
[ -n "$wineserver" ] || skip "no wineserver next to $wine"

echo "Windows tests: $compiler, $wine"
work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DHUESET_WINDOWS_PLATFORM_ONLY=ON \
    -DCMAKE_CXX_COMPILER="$compiler" >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)"

# Wine's own helpers outlive the programs and keep inherited pipes open: all output goes to files.
run_wine() {
    timeout 300 "$wine" "$@" >"$work/out.log" 2>&1
}
# No display: windows exist for the window functions, but nothing is drawn. The setting holds
# from the next Wine session on, so this one is let to end first.
run_wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f ||
    { cat "$work/out.log"; echo "FAILED: the Wine prefix could not be made"; exit 1; }
"$wineserver" -w

status=0
run_wine "$build/tests/win32/hueset_win32_tests.exe" || status=$?
cat "$work/out.log"
if [ "$status" -ne 0 ]; then
    echo "FAILED: the Windows tests under Wine (status $status)"
    exit "$status"
fi
echo "PASSED: the Windows tests under Wine"
