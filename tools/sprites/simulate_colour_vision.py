#!/usr/bin/env python3
"""Shows a screenshot as people with the common colour-vision deficiencies see it.

    simulate_colour_vision.py IN.png OUT_PREFIX [--crop X,Y,W,H] [--zoom N]

Writes OUT_PREFIX_{normal,protanopia,deuteranopia,tritanopia,grey}.png: the (cropped,
enlarged) picture passed through the full-severity simulation matrices of Machado,
Oliveira and Fernandes (2009), applied in linear light, and a plain luminance picture.
Pure Python (zlib only), so it runs wherever the game builds; 8-bit RGB and RGBA PNGs.
"""

import argparse
import struct
import sys
import zlib

MATRICES = {
    "protanopia": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216), (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413), (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602), (0.004733, 0.691367, 0.303900)),
}


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, chunks, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type not in (2, 6) or interlace != 0:
        raise ValueError(f"{path}: only 8-bit non-interlaced RGB or RGBA PNGs are read")
    channels = 3 if colour_type == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        unfilter(kind, line, previous, channels)
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return rows


def unfilter(kind, line, previous, bpp):
    for i in range(len(line)):
        left = line[i - bpp] if i >= bpp else 0
        up = previous[i]
        corner = previous[i - bpp] if i >= bpp else 0
        if kind == 1:
            line[i] = (line[i] + left) & 255
        elif kind == 2:
            line[i] = (line[i] + up) & 255
        elif kind == 3:
            line[i] = (line[i] + (left + up) // 2) & 255
        elif kind == 4:
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        elif kind != 0:
            raise ValueError(f"unknown PNG filter {kind}")


def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


TO_LINEAR = [((v / 255) / 12.92) if v <= 10 else (((v / 255) + 0.055) / 1.055) ** 2.4 for v in range(256)]


def to_srgb(linear):
    linear = min(max(linear, 0.0), 1.0)
    value = linear * 12.92 if linear <= 0.0031308 else 1.055 * linear ** (1 / 2.4) - 0.055
    return int(round(value * 255))


def transform(rows, pixel_map):
    cache = {}
    out = []
    for row in rows:
        line = []
        for pixel in row:
            if pixel not in cache:
                cache[pixel] = pixel_map(pixel)
            line.append(cache[pixel])
        out.append(line)
    return out


def simulate(matrix):
    def apply(pixel):
        r, g, b = (TO_LINEAR[v] for v in pixel)
        return tuple(to_srgb(m[0] * r + m[1] * g + m[2] * b) for m in matrix)
    return apply


def grey(pixel):
    r, g, b = (TO_LINEAR[v] for v in pixel)
    v = to_srgb(0.2126 * r + 0.7152 * g + 0.0722 * b)
    return (v, v, v)


def crop_and_zoom(rows, box, zoom):
    if box:
        x, y, w, h = box
        if x < 0 or y < 0 or w <= 0 or h <= 0 or y + h > len(rows) or x + w > len(rows[0]):
            raise ValueError(f"crop {box} lies outside the {len(rows[0])} x {len(rows)} picture")
        rows = [row[x:x + w] for row in rows[y:y + h]]
    return [[p for p in row for _ in range(zoom)] for row in rows for _ in range(zoom)]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("input")
    parser.add_argument("prefix")
    parser.add_argument("--crop", type=lambda t: tuple(int(v) for v in t.split(",")))
    parser.add_argument("--zoom", type=int, default=1)
    args = parser.parse_args(argv)
    if args.crop is not None and len(args.crop) != 4:
        parser.error("--crop takes X,Y,W,H")
    if args.zoom < 1:
        parser.error("--zoom takes a whole number from 1")
    try:
        rows = crop_and_zoom(read_png(args.input), args.crop, args.zoom)
    except (OSError, ValueError) as error:
        print(f"simulate_colour_vision: {error}", file=sys.stderr)
        return 1
    write_png(f"{args.prefix}_normal.png", rows)
    for name, matrix in MATRICES.items():
        write_png(f"{args.prefix}_{name}.png", transform(rows, simulate(matrix)))
    write_png(f"{args.prefix}_grey.png", transform(rows, grey))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
