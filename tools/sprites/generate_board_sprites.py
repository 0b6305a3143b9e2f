#!/usr/bin/env python3
"""Writes the first-look board sprites (pieces, blockers, tiles, borders, waffles, lock,
exit box) as SVG files under resources/sprites/board/.

Every cell picture is 96 x 96 px, which the renderer shows as 0.96 world units (one
cell). Border strips are 96 x 12 px (or 12 x 96 for the sides). Re-run after changing
the look; the SVG output is committed.
"""

import math
import os
import sys

import piece_art

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "sprites", "board")

# Digits drawn as rounded strokes on a 6 x 10 grid, so the pictures need no font (and
# look the same on every machine).
DIGIT_STROKES = {
    "0": "M0 0 H6 V10 H0 Z",
    "1": "M1.5 2 L3.5 0 V10 M1.5 10 H5.5",
    "2": "M0 0 H6 V5 H0 V10 H6",
    "3": "M0 0 H6 V10 H0 M0 5 H6",
    "4": "M0 0 V5 H6 M6 0 V10",
    "5": "M6 0 H0 V5 H6 V10 H0",
    "6": "M6 0 H0 V10 H6 V5 H0",
    "7": "M0 0 H6 L2 10",
    "8": "M0 0 H6 V10 H0 Z M0 5 H6",
    "9": "M6 5 H0 V0 H6 V10 H0",
}


def digits(text, cx, cy, height, colour, outline=None):
    scale = height / 10.0
    advance = 9.0
    width = advance * (len(text) - 1) + 6.0
    parts = []
    for k, ch in enumerate(text):
        x = cx + (k * advance - width / 2.0) * scale
        y = cy - height / 2.0
        parts.append(f'<path d="{DIGIT_STROKES[ch]}" transform="translate({x:.2f} {y:.2f}) scale({scale:.3f})"/>')
    body = "".join(parts)
    group = (f'<g fill="none" stroke-linecap="round" stroke-linejoin="round" '
             f'stroke="{{colour}}" stroke-width="{{width}}">{body}</g>')
    # Stroke widths are in glyph units (each glyph is scaled): 0.34 and 0.18 of the height.
    out = ""
    if outline is not None:
        out += group.replace("{colour}", outline).replace("{width}", f"{height * 0.34 / scale:.2f}")
    out += group.replace("{colour}", colour).replace("{width}", f"{height * 0.18 / scale:.2f}")
    return out


def svg(width, height, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')


def write(relative, text):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


TOY_SHAPES = ["ball", "star", "heart", "diamond", "duck"]
TOY_PALETTE = [("#ff5a5a", "#a51d1d"), ("#3aa0ff", "#1d4fae"), ("#44d16a", "#1f7f2e"), ("#ffc21f", "#a77a00")]


def toy_shape(shape, fill, dark):
    if shape == "ball":
        return (f'<circle cx="48" cy="50" r="34" fill="{fill}" stroke="{dark}" stroke-width="4"/>'
                f'<path d="M16 50 H80 M48 16 C30 30 30 70 48 84 M48 16 C66 30 66 70 48 84" stroke="#ffffff" stroke-width="4" fill="none"/>')
    if shape == "star":
        points = []
        for k in range(10):
            r = 38 if k % 2 == 0 else 16
            a = -math.pi / 2 + math.pi * k / 5
            points.append(f"{48 + r * math.cos(a):.1f},{52 + r * math.sin(a):.1f}")
        return f'<polygon points="{" ".join(points)}" fill="{fill}" stroke="{dark}" stroke-width="4" stroke-linejoin="round"/>'
    if shape == "heart":
        return (f'<path d="M48 86 C14 62 8 40 20 26 C32 12 46 20 48 32 C50 20 64 12 76 26 C88 40 82 62 48 86 Z" '
                f'fill="{fill}" stroke="{dark}" stroke-width="4"/>')
    if shape == "diamond":
        return (f'<polygon points="48,8 86,48 48,88 10,48" fill="{fill}" stroke="{dark}" stroke-width="4"/>'
                f'<polygon points="48,8 86,48 48,48" fill="#ffffff" opacity="0.35"/>')
    return (f'<ellipse cx="46" cy="64" rx="34" ry="22" fill="{fill}" stroke="{dark}" stroke-width="4"/>'
            f'<circle cx="62" cy="32" r="18" fill="{fill}" stroke="{dark}" stroke-width="4"/>'
            f'<path d="M78 30 L92 36 L78 40 Z" fill="#ff9a1f"/><circle cx="66" cy="28" r="4" fill="#1c1c28"/>')


def toy(number):
    shape = TOY_SHAPES[(number - 1) % len(TOY_SHAPES)]
    fill, dark = TOY_PALETTE[(number - 1) // len(TOY_SHAPES)]
    return svg(96, 96, f'''{toy_shape(shape, fill, dark)}
<circle cx="78" cy="80" r="14" fill="#ffffff" stroke="{dark}" stroke-width="3"/>
{digits(str(number), 78, 80, 12, dark)}''')


def tile(fill, edge):
    return svg(96, 96, f'<rect x="0" y="0" width="96" height="96" fill="{fill}"/>'
                       f'<rect x="1" y="1" width="94" height="94" fill="none" stroke="{edge}" stroke-width="2" opacity="0.4"/>')


def toy_box():
    return svg(96, 40, '''<path d="M6 4 H90 L80 36 H16 Z" fill="#7b4bd6" stroke="#3d1f80" stroke-width="3"/>
<path d="M32 14 L48 30 L64 14" stroke="#ffffff" stroke-width="6" fill="none" stroke-linecap="round" stroke-linejoin="round"/>''')


# Border strips: the middle and last parts of the name say how each end meets the
# neighbouring cells: "corner" closes the end around the cell's corner, a repeat of the
# side name continues straight into the next cell's strip, "bevel" turns inwards where
# the board continues diagonally.
BORDER_THICKNESS = 12
BORDER_FILL = "#f5f0ff"
BORDER_EDGE = "#7a5bb0"


def border_strip(start, end):
    length = 96
    t = BORDER_THICKNESS
    x0 = {"corner": -t, "straight": 0, "bevel": t}[start]
    x1 = {"corner": length + t, "straight": length, "bevel": length - t}[end]
    left_round = t / 2 if start == "corner" else 0
    right_round = t / 2 if end == "corner" else 0
    width = 96 + 2 * t
    offset = t
    body = (f'<path d="M{x0 + offset + left_round} 0 H{x1 + offset - right_round} '
            f'Q{x1 + offset} 0 {x1 + offset} {right_round} V{t} H{x0 + offset} V{left_round} '
            f'Q{x0 + offset} 0 {x0 + offset + left_round} 0 Z" fill="{BORDER_FILL}" stroke="{BORDER_EDGE}" stroke-width="2"/>')
    return width, t, body


def border(side, start, end):
    width, t, body = border_strip(start, end)
    if side == "top":
        return svg(width, t, body)
    if side == "bottom":
        return svg(width, t, f'<g transform="translate(0 {t}) scale(1 -1)">{body}</g>')
    if side == "left":
        return svg(t, width, f'<g transform="matrix(0 1 1 0 0 0)">{body}</g>')
    return svg(t, width, f'<g transform="translate({t} 0) rotate(90)">{body}</g>')


BORDER_PARTS = {
    "top": (("left_bevel_", "bevel"), ("top_", "straight"), ("left_corner_", "corner"),
            ("right_bevel", "bevel"), ("top", "straight"), ("right_corner", "corner")),
    "bottom": (("left_bevel_", "bevel"), ("bottom_", "straight"), ("left_corner_", "corner"),
               ("right_bevel", "bevel"), ("bottom", "straight"), ("right_corner", "corner")),
    "left": (("top_bevel_", "bevel"), ("left_", "straight"), ("top_corner_", "corner"),
             ("bottom_bevel", "bevel"), ("left", "straight"), ("bottom_corner", "corner")),
    "right": (("top_bevel_", "bevel"), ("right_", "straight"), ("top_corner_", "corner"),
              ("bottom_bevel", "bevel"), ("right", "straight"), ("bottom_corner", "corner")),
}


def main():
    piece_art.write_all(write, svg, digits)
    for k in range(1, 21):
        write(f"toys/toy_{k}.svg", toy(k))
    write("toys/toy_box.svg", toy_box())
    write("tiles/light.svg", tile("#b9a8e6", "#ffffff"))
    write("tiles/dark.svg", tile("#9d89d6", "#ffffff"))
    for side, parts in BORDER_PARTS.items():
        for middle, start in parts[:3]:
            for last, end in parts[3:]:
                name = f"{side}_{middle}{last}"
                write(f"borders/{side}/{name}.svg", border(side, start, end))
    return 0


if __name__ == "__main__":
    sys.exit(main())
