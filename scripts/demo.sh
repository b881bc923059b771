#!/usr/bin/env bash
# Installs what is needed, builds Hueset (Release) and runs it on the bundled sample pictures, the
# way the host would launch it. The target is a copy, so the bundled sample is never overwritten.
# With a display the tool opens there. Without one it runs under a virtual X server with a window
# manager: a stand-in host window waits for the close notification, a screenshot is taken, the
# window is closed with Alt+F4, and the script says where the screenshot is and what the host was told.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DHUESET_BUILD_BENCH=OFF
# Only what the demo runs: the program and the stand-in host window, not the tests.
cmake --build build-release -j "$(nproc)" --target hueset hueset_standin_host

hueset=$PWD/build-release/hueset
standin_host=$PWD/build-release/tests/e2e/hueset_standin_host
demo=$PWD/build-release/demo
rm -rf "$demo"
mkdir -p "$demo/export"
cp res/samples/target.jpg "$demo/export/target.jpg"
# Target path, marker, source path; a target inside an export folder gets lParam 1.
launch="$demo/export/target.jpg""mrqe_falco""$PWD/res/samples/source.jpg"

# The virtual X session, the stand-in host and the window helpers are those of the end-to-end tests.
source tests/e2e/lib.sh

if [ -n "${DISPLAY:-}" ] && xprop -root -len 0 >/dev/null 2>&1; then
    [ -x "$standin_host" ] && start_host "Borvex  " host
    echo "Hueset is open on $DISPLAY; close its window when done."
    status=0
    QT_QPA_PLATFORM=xcb "$hueset" "$launch" || status=$?
    sleep 0.3
    echo "Hueset ended with status $status; the target it works on is $demo/export/target.jpg"
    [ -x "$standin_host" ] && echo "The host was told: $(grep -vx ready "$e2e_work/host.out" || echo nothing)"
    exit 0
fi

# A full-HD screen, on which the sample shows whole at 100 % beside the panel.
e2e_screen=1920x1080
start_x
start_host "Borvex  " host
start_hueset "$launch"
window=$(wait_window '^Borvex - ') || true
[ -n "$window" ] || fail "the Hueset window did not appear"
sleep 1 # let the first paint finish
import -window root "$demo/screenshot.png"
press_in "$window" alt+F4
wait_hueset
sleep 0.3
echo
echo "Hueset ran under Xvfb ($DISPLAY) and ended with status $hueset_status."
echo "Screenshot: $demo/screenshot.png"
echo "The host window \"Borvex  \" was told: $(grep -vx ready "$e2e_work/host.out" || echo nothing)"
