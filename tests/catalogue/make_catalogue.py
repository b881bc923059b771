#!/usr/bin/env python3
"""Writes the bad-input catalogue for the loader into OUT: files that are empty, random,
cut short, claiming absurd sizes, decompression and scan bombs, odd colour models and
metadata traps, and things that are not regular files at all. The names are those the
catalogue test expects. Standard library only.

usage: make_catalogue.py OUT FIXTURES"""
import os
import random
import struct
import sys
import zlib

out, fixtures = sys.argv[1], sys.argv[2]
os.makedirs(out, exist_ok=True)


def write(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


def fixture(name):
    with open(os.path.join(fixtures, name), "rb") as f:
        return f.read()


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png_header(width, height, depth, colour):
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0))


def png(width, height, rows):
    raw = b"".join(b"\x00" + row for row in rows)
    return png_header(width, height, 8, 2) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def bmp(width, height, pixels, bits=24, compression=0, palette=b""):
    at = 14 + 40 + len(palette)
    header = b"BM" + struct.pack("<IHHI", at + len(pixels), 0, 0, at)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(pixels), 2835, 2835,
                       len(palette) // 4, 0)
    return header + info + palette + pixels


def tiff(width, height, rows, strip_counts=None, next_directory=0):
    """Uncompressed 8-bit RGB, one strip a row, little-endian."""
    data = b"".join(rows)
    row_bytes = width * 3
    entries_at = 8 + len(data)
    count = 10
    arrays_at = entries_at + 2 + count * 12 + 4
    offsets = struct.pack("<%dI" % height, *[8 + y * row_bytes for y in range(height)])
    counts = struct.pack("<%dI" % height, *(strip_counts or [row_bytes] * height))
    bits_at = arrays_at + len(offsets) + len(counts)

    def entry(tag, kind, n, value):
        return struct.pack("<HHII", tag, kind, n, value)

    entries = [entry(256, 4, 1, width), entry(257, 4, 1, height), entry(258, 3, 3, bits_at),
               entry(259, 3, 1, 1), entry(262, 3, 1, 2), entry(273, 4, height, arrays_at),
               entry(277, 3, 1, 3), entry(278, 4, 1, 1), entry(279, 4, height, arrays_at + len(offsets)),
               entry(284, 3, 1, 1)]
    directory = struct.pack("<H", count) + b"".join(entries)
    directory += struct.pack("<I", entries_at if next_directory == "self" else next_directory)
    return b"II*\x00" + struct.pack("<I", entries_at) + data + directory + offsets + counts + struct.pack("<HHH", 8, 8, 8)


def jpeg_segment(marker, payload):
    return b"\xff" + bytes([marker]) + struct.pack(">H", len(payload) + 2) + payload


def after_soi(jpeg, segments):
    return jpeg[:2] + segments + jpeg[2:]


def exif(entries, next_directory=0):
    body = struct.pack(">H", len(entries)) + b"".join(entries) + struct.pack(">I", next_directory)
    return jpeg_segment(0xE1, b"Exif\x00\x00MM\x00\x2a\x00\x00\x00\x08" + body)


rng = random.Random(20261213)
gradient = [bytes(v for x in range(64) for v in (x * 4 % 256, y * 5 % 256, (x + y) % 256)) for y in range(48)]

# Nothing, or almost nothing.
write("empty.jpg", b"")
write("one-byte.jpg", b"\xff")
for extension in ("jpg", "png", "gif", "bmp", "tif", "webp"):
    write("random." + extension, rng.randbytes(4096))

# Every format cut short at several points.
whole = {
    "baseline.jpg": fixture("target-800x600.jpg"),
    "progressive.jpg": fixture("progressive.jpg"),
    "picture.png": png(64, 48, gradient),
    "picture.gif": fixture("indexed.gif"),
    "picture.bmp": bmp(64, 48, b"".join(row[::-1] for row in gradient)),
    "rle.bmp": bmp(64, 48, (b"\x40\x07" + b"\x00\x00") * 48 + b"\x00\x01", 8, 1, bytes(range(256)) * 4),
    "picture.tif": tiff(64, 48, gradient),
}
for name, data in whole.items():
    write("whole-" + name, data)
    for percent in (10, 50, 90):
        write("cut%d-%s" % (percent, name), data[: len(data) * percent // 100])

# Headers that claim absurd sizes.
baseline = fixture("target-800x600.jpg")
sof = baseline.index(b"\xff\xc0")
write("sof-65535x65535.jpg", baseline[: sof + 5] + b"\xff\xff\xff\xff" + baseline[sof + 9 :])
write("sof-60000x60000.jpg", baseline[: sof + 5] + struct.pack(">HH", 60000, 60000) + baseline[sof + 9 :])
write("png-100000x100000.png", png_header(100000, 100000, 8, 6) + chunk(b"IDAT", zlib.compress(b"\x00" * 1000))
      + chunk(b"IEND", b""))
write("bmp-height-2^31-1.bmp", bmp(1, 0x7FFFFFFF, b"\x00" * 64))
write("bmp-height--2^31.bmp", bmp(1, -0x80000000, b"\x00" * 64))
write("bmp-corrupt-rle.bmp", bmp(64, 48, b"\xff\x07" * 48 + b"\x00\x01", 8, 1, bytes(range(256)) * 4))
write("tiff-huge-strips.tif", tiff(64, 48, gradient, strip_counts=[0xFFFFFF00] * 48))
write("tiff-ifd-loop.tif", tiff(64, 48, gradient, next_directory="self"))


# Decompression bombs: a small file that inflates to a picture near or past the limit.
def png_bomb(width, height, depth):
    row = b"\x00" + b"\x00" * (width * 4 * depth // 8)
    packer = zlib.compressobj(9)
    data = b"".join(packer.compress(row) for _ in range(height)) + packer.flush()
    return png_header(width, height, depth, 6) + chunk(b"IDAT", data) + chunk(b"IEND", b"")


write("png-bomb-rgba8-16000.png", png_bomb(16000, 16000, 8))
write("png-bomb-rgba16-16000.png", png_header(16000, 16000, 16, 6)
      + chunk(b"IDAT", zlib.compress(b"\x00" * 100000)) + chunk(b"IEND", b""))

# The scan bomb: the last scan of a progressive picture, repeated.
progressive = fixture("progressive.jpg")
last_scan = progressive.rindex(b"\xff\xda")
scan = progressive[last_scan:-2]
write("scan-bomb-20000.jpg", progressive[:-2] + scan * 20000 + b"\xff\xd9")
write("scans-90.jpg", progressive[:-2] + scan * (90 - progressive.count(b"\xff\xda")) + b"\xff\xd9")

# Colour models: YCCK as written, and the same data declared plain CMYK.
ycck = fixture("cmyk.jpg")
write("ycck.jpg", ycck)
adobe = ycck.index(b"Adobe")
write("cmyk.jpg", ycck[: adobe + 11] + b"\x00" + ycck[adobe + 12 :])

# Metadata traps.
orientation = lambda value: struct.pack(">HHIHH", 0x0112, 3, 1, value, 0)
write("exif-orientation-9.jpg", after_soi(baseline, exif([orientation(9)])))
write("exif-orientation-0.jpg", after_soi(baseline, exif([orientation(0)])))
write("exif-loop.jpg", after_soi(baseline, exif([struct.pack(">HHII", 0x010F, 2, 4, 0)], next_directory=8)))
write("icc-corrupt.jpg", after_soi(baseline, jpeg_segment(0xE2, b"ICC_PROFILE\x00\x01\x01" + rng.randbytes(2000))))
icc_size = 255 * 65000
icc = struct.pack(">I", icc_size) + rng.randbytes(icc_size - 4)
icc_segments = b"".join(jpeg_segment(0xE2, b"ICC_PROFILE\x00" + bytes([i + 1, 255]) + icc[i * 65000 : (i + 1) * 65000])
                        for i in range(255))
write("icc-16mb.jpg", after_soi(baseline, icc_segments))

# A PNG signature followed by noise: broken, not cut short.
write("png-noise.png", b"\x89PNG\r\n\x1a\n" + rng.randbytes(3000))

# The print world's broken pictures, from the fixtures the decoders' tests keep.
for name in ("bmp-truncated.bmp", "bmp-rle8-truncated.bmp", "bmp-rle8-run-past-row.bmp", "bmp-rle8-no-end.bmp",
             "bmp-header-only.bmp", "tiff-rgb16-truncated.tif", "tiff-corrupt-deflate.tif", "tiff-multi-ink.tif",
             "jpeg-broken-profile.jpg", "jpeg-scan-bomb.jpg"):
    write("print-" + name, fixture(os.path.join("print", name)))

# Not pictures, or not regular files.
os.mkfifo(os.path.join(out, "fifo.jpg"))
os.mkdir(os.path.join(out, "folder.jpg"))
with open(os.path.join(out, "file-too-large.png"), "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n")
    f.truncate(300 << 20)  # sparse: takes no disk
write("unreadable.jpg", baseline)
os.chmod(os.path.join(out, "unreadable.jpg"), 0)
os.chmod(out, 0o755)  # an unprivileged reader gets as far as the file itself

# Names the system takes as bytes: not UTF-8, and a path longer than 4,000 bytes.
with open(os.path.join(os.fsencode(out), b"caf\xe9-\xff.jpg"), "wb") as f:
    f.write(baseline)
relative = b"deep"
os.mkdir(os.path.join(os.fsencode(out), relative))
folder = os.open(os.path.join(os.fsencode(out), relative), os.O_RDONLY | os.O_DIRECTORY)
while len(os.fsencode(os.path.abspath(out))) + 1 + len(relative) < 4000 - 12:
    step = b"d" * min(200, 4000 - 12 - len(os.fsencode(os.path.abspath(out))) - 2 - len(relative))
    os.mkdir(step, dir_fd=folder)
    inner = os.open(step, os.O_RDONLY | os.O_DIRECTORY, dir_fd=folder)
    os.close(folder)
    folder = inner
    relative += b"/" + step
descriptor = os.open(b"picture.jpg", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=folder)
os.write(descriptor, baseline)
os.close(descriptor)
os.close(folder)
write("long-path", relative + b"/picture.jpg")
