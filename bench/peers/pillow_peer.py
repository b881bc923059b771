"""The peer side of bench/peers: the same crops, colour matrix, gamma and resizes through Pillow.

    pillow_peer.py time PHOTO RECOLOUR_INPUT OUT_PNG M00 M01 ... M22 OFF0 OFF1 OFF2 GAMMA
    pillow_peer.py file PHOTO OUT_JPEG (the same colour numbers)

"time" prints one line per work, "name milliseconds", after one untimed round. Matrix rows are
output channels (red, green, blue); offsets are in levels (0..255).
"""
import statistics
import sys
import time

from PIL import Image


def colour_steps(numbers):
    m = numbers[:9]
    offset = numbers[9:12]
    gamma = numbers[12]
    matrix = (m[0], m[1], m[2], offset[0], m[3], m[4], m[5], offset[1], m[6], m[7], m[8], offset[2])
    table = [round(255.0 * (i / 255.0) ** gamma) for i in range(256)]
    # matrix, offsets, clamp to 8 bits, gamma by table: the same steps the other peers take
    return lambda picture: picture.convert("RGB", matrix).point(table * 3)


def render(photo, box, size, colour):
    left, top, width, height = box
    return colour(photo.resize(size, Image.BICUBIC, box=(left, top, left + width, top + height)))


def timed(work):
    start = time.perf_counter()
    work()
    return (time.perf_counter() - start) * 1e3


def main():
    mode = sys.argv[1]
    if mode == "file":
        colour = colour_steps([float(v) for v in sys.argv[4:]])
        render(Image.open(sys.argv[2]), (600, 650, 4800, 2700), (1920, 1080), colour).save(sys.argv[3])
        return
    colour = colour_steps([float(v) for v in sys.argv[5:]])
    photo = Image.open(sys.argv[2])
    photo.load()
    small = Image.open(sys.argv[3]).convert("RGB")
    render1920 = lambda: render(photo, (600, 650, 4800, 2700), (1920, 1080), colour)
    render1920()
    print("render1920 %.3f" % timed(render1920))
    print("render800 %.3f" % timed(lambda: render(photo, (600, 200, 4800, 3600), (800, 600), colour)))
    print("recolour %.3f" % timed(lambda: colour(small)))
    print("render1920again %.3f" % statistics.median(timed(render1920) for _ in range(5)))
    render1920().save(sys.argv[4])


main()
