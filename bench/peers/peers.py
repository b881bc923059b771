"""Runs bench/peers: see run.sh. Two commands:

    peers.py cut PHOTO WORK              the 6000 x 4000 photograph and the 1600 x 1000 recolour input
    peers.py run HUESET_PEER WORK ROUNDS the alternating runs, the table and the quality check
"""
import math
import os
import statistics
import subprocess
import sys
import time

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
RENDER_BOX = (600, 650, 4800, 2700)  # left, top, width, height, to 1920 x 1080
RENDER_SIZE = (1920, 1080)
ROWS = [
    ("render1920", "crop 4800x2700 -> 1920x1080 + colour"),
    ("render1920again", "the same again in one process (median of 5 more)"),
    ("render800", "crop 4800x3600 -> 800x600 + colour"),
    ("recolour", "recolour 1600x1000"),
    ("file", "file -> file (load, render, save JPEG), per process"),
]


def cut(photo_path, work):
    photo = Image.open(photo_path).convert("RGB")
    # The photograph is 6028 x 3391: enlarged a little to 4000 rows, then cut to 6000 x 4000.
    scale = 4000 / photo.height
    photo = photo.resize((math.ceil(photo.width * scale), 4000), Image.LANCZOS)
    left = (photo.width - 6000) // 2
    photo = photo.crop((left, 0, left + 6000, 4000))
    photo.save(os.path.join(work, "photo.jpg"), quality=92)
    photo.crop((2200, 1500, 3800, 2500)).save(os.path.join(work, "recolour.png"))


def lines(command):
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    return {name: float(ms) for name, ms in (line.split() for line in out.splitlines())}


def wall_ms(command):
    start = time.perf_counter()
    subprocess.run(command, check=True, capture_output=True)
    return (time.perf_counter() - start) * 1e3


def catmull_rom(x):
    x = np.abs(x)
    return np.where(x < 1, 1.5 * x**3 - 2.5 * x**2 + 1, np.where(x < 2, -0.5 * x**3 + 2.5 * x**2 - 4 * x + 2, 0.0))


def axis_taps(start, length, count, size):
    """Catmull-Rom taps widened by the reduction, in double precision, clamped to the picture."""
    scale = length / count
    widen = max(scale, 1.0)
    centres = start + (np.arange(count) + 0.5) * scale
    reach = int(math.ceil(2 * widen)) + 1
    index = np.floor(centres)[:, None].astype(int) + np.arange(-reach, reach + 1)[None, :]
    weights = catmull_rom((index + 0.5 - centres[:, None]) / widen)
    weights /= weights.sum(axis=1, keepdims=True)
    return np.clip(index, 0, size - 1), weights


def reference_render(photo, colour):
    left, top, width, height = RENDER_BOX
    rows, row_weights = axis_taps(top, height, RENDER_SIZE[1], photo.shape[0])
    columns, column_weights = axis_taps(left, width, RENDER_SIZE[0], photo.shape[1])
    used = slice(columns.min(), columns.max() + 1)
    down = np.zeros((RENDER_SIZE[1], used.stop - used.start, 3))
    for k in range(rows.shape[1]):
        down += row_weights[:, k, None, None] * photo[rows[:, k], used]
    out = np.zeros((RENDER_SIZE[1], RENDER_SIZE[0], 3))
    for k in range(columns.shape[1]):
        out += column_weights[None, :, k, None] * down[:, columns[:, k] - used.start]
    matrix = np.array(colour[:9]).reshape(3, 3)
    levels = np.clip((out @ matrix.T + np.array(colour[9:12])) / 255.0, 0.0, 1.0)
    return 255.0 * levels ** colour[12]


def quality(result_path, reference):
    got = np.asarray(Image.open(result_path).convert("RGB"), dtype=np.float64)
    error = got - reference
    return 10 * math.log10(255.0**2 / np.mean(error**2)), float(np.mean(error))


def run(hueset_peer, work, rounds):
    photo = os.path.join(work, "photo.jpg")
    recolour = os.path.join(work, "recolour.png")
    colour = subprocess.run([hueset_peer, "colour"], check=True, capture_output=True, text=True).stdout.split()
    vips = os.path.join(work, "vips_peer")
    pillow = [sys.executable, os.path.join(HERE, "pillow_peer.py")]
    out = {name: os.path.join(work, name + ".png") for name in ("hueset", "libvips", "pillow")}
    jpeg = os.path.join(work, "out.jpg")

    def contenders(threads):
        return {
            "hueset": lambda: lines([hueset_peer, "time", photo, recolour, out["hueset"], str(threads)]),
            "libvips": lambda: lines([vips, "time", photo, recolour, out["libvips"], str(threads), *colour]),
            "pillow": lambda: lines([*pillow, "time", photo, recolour, out["pillow"], *colour]),
        }

    file_runs = {
        "hueset": [hueset_peer, "file", photo, jpeg, "0"],
        "libvips": [vips, "file", photo, jpeg, "2", *colour],
        "pillow": [*pillow, "file", photo, jpeg, *colour],
    }
    times = {name: {row: [] for row, _ in ROWS} for name in file_runs}
    one_core = {"hueset": [], "libvips": []}
    names = list(file_runs)
    for round_ in range(rounds):
        # Each round starts with another contender, so none is always first after the others.
        order = names[round_ % 3 :] + names[: round_ % 3]
        for name in order:
            for row, ms in contenders(0 if name == "hueset" else 2)[name]().items():
                times[name][row].append(ms)
            if name in one_core:
                one_core[name].append(contenders(1)[name]()["render1920"])
            times[name]["file"].append(wall_ms(file_runs[name]))
        print(f"round {round_ + 1} of {rounds} done", file=sys.stderr)

    median = {name: {row: statistics.median(v) for row, v in rows.items()} for name, rows in times.items()}
    print(f"\nmedians of {rounds} alternating rounds, ms (libvips on 2 threads; ratio = peer / Hueset)\n")
    print("| work | Hueset | libvips | Pillow | libvips / Hueset | Pillow / Hueset |")
    print("|---|---|---|---|---|---|")
    for row, label in ROWS:
        h, v, p = (median[n][row] for n in ("hueset", "libvips", "pillow"))
        print(f"| {label} | {h:.1f} | {v:.1f} | {p:.1f} | {v / h:.2f}x | {p / h:.2f}x |")
    print("\ntwo cores against one on the 1920x1080 render (median one-core ms / two-core ms):")
    for name in one_core:
        single = statistics.median(one_core[name])
        print(f"  {name}: {single:.1f} ms on one core, {single / median[name]['render1920']:.2f}x with two")

    reference = reference_render(np.asarray(Image.open(photo).convert("RGB"), dtype=np.float64), [float(v) for v in colour])
    print("\nquality of the 1920x1080 render against a double-precision Catmull-Rom reference:")
    for name, path in out.items():
        psnr, bias = quality(path, reference)
        print(f"  {name}: {psnr:.2f} dB, mean bias {bias:+.3f} levels")


if __name__ == "__main__":
    if sys.argv[1] == "cut":
        cut(sys.argv[2], sys.argv[3])
    else:
        run(sys.argv[2], sys.argv[3], int(sys.argv[4]))
