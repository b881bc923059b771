"""Alternates the program and djpeg on the same photograph and prints the medians and ratio.

The program is timed from just before it is started to the moment its view reports the first
paint that shows the picture (HUESET_REPORT_PICTURE_PAINT, on the same monotonic clock);
djpeg from just before it is started to its exit, writing the decoded picture to /dev/null.
"""
import os
import re
import statistics
import subprocess
import sys
import threading
import time

hueset, target, photo, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
painted = re.compile(rb"picture painted at (\d+) ns")


def time_hueset():
    env = dict(os.environ, HUESET_REPORT_PICTURE_PAINT="1")
    start = time.monotonic_ns()
    process = subprocess.Popen([hueset, f"{target}mrqe_falco{photo}"], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    # A program that never paints the picture is ended, which ends the reading below.
    watchdog = threading.Timer(60, process.kill)
    watchdog.start()
    try:
        for line in process.stderr:
            match = painted.search(line)
            if match:
                return (int(match.group(1)) - start) / 1e6
        raise SystemExit("the program ended without painting the picture")
    finally:
        watchdog.cancel()
        process.kill()
        process.wait()


def time_djpeg():
    start = time.monotonic_ns()
    subprocess.run(["djpeg", "-outfile", os.devnull, photo], check=True)
    return (time.monotonic_ns() - start) / 1e6


# One of each first, not counted: it brings the files and libraries into the page cache.
time_hueset()
time_djpeg()
times = {"hueset": [], "djpeg": []}
for _ in range(rounds):
    times["hueset"].append(time_hueset())
    times["djpeg"].append(time_djpeg())

for name, values in times.items():
    print(f"{name:7s} median {statistics.median(values):7.1f} ms  "
          f"min {min(values):7.1f}  max {max(values):7.1f}  ({len(values)} runs)")
ratio = statistics.median(times["hueset"]) / statistics.median(times["djpeg"])
print(f"launch to picture painted / djpeg: {ratio:.2f}x")
