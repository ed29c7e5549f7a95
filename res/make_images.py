#!/usr/bin/env python3
"""Makes the checker's background picture and icon.

background.bmp: 349 x 233, 24 bits per pixel, an abstract dark-blue picture
without text, dark enough everywhere for white text.
app.ico: one 32 x 32 image, 24 bits per pixel.

Run from anywhere: python3 res/make_images.py. The files are written beside
this script.
"""
import math
import os
import struct


def background_pixel(x, y, w, h):
    # A deep blue gradient with two soft glows and faint diagonal bands.
    t = y / (h - 1)
    r, g, b = 8 + 10 * t, 18 + 22 * t, 52 + 40 * (1 - t)
    for cx, cy, rad, tint in ((0.78, 0.25, 0.45, (20, 45, 90)), (0.2, 0.85, 0.4, (10, 30, 70))):
        dx, dy = x / w - cx, (y / h - cy) * h / w
        k = math.exp(-(dx * dx + dy * dy) / (rad * rad) * 2.5)
        r, g, b = r + tint[0] * k, g + tint[1] * k, b + tint[2] * k
    band = 0.5 + 0.5 * math.sin((x + 1.7 * y) / 23.0)
    b += 10 * band
    g += 4 * band
    return tuple(max(0, min(255, int(round(v)))) for v in (r, g, b))


def bmp_rows(w, h, pixel):
    stride = (w * 3 + 3) & ~3
    rows = []
    for y in range(h - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(w):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        rows.append(bytes(row))
    return b"".join(rows), stride


def write_bmp(path, w, h):
    data, _ = bmp_rows(w, h, lambda x, y: background_pixel(x, y, w, h))
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def icon_pixel(x, y):
    # A blue disc with a white check mark.
    cx = cy = 15.5
    d = math.hypot(x - cx, y - cy)
    if d > 15.5:
        return (12, 24, 60)
    r, g, b = 30, 70 + int(60 * (1 - d / 16)), 170 + int(60 * (1 - d / 16))
    on_short = abs((y - 17) - (x - 9)) < 2.2 and 8 <= x <= 14
    on_long = abs((y - 23) + (x - 14) * 0.9) < 2.2 and 13 <= x <= 24
    if on_short or on_long:
        return (255, 255, 255)
    return (r, g, b)


def write_ico(path, size):
    xor, _ = bmp_rows(size, size, icon_pixel)
    and_stride = ((size + 31) // 32) * 4
    and_mask = b"\0" * (and_stride * size)  # every pixel opaque
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 24, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    image = info + xor + and_mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 24, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(directory + entry + image)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write_bmp(os.path.join(here, "background.bmp"), 349, 233)
    write_ico(os.path.join(here, "app.ico"), 32)
