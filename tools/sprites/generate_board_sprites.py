#!/usr/bin/env python3
"""Writes the first-look board sprites (pieces, blockers, tiles, borders, waffles, lock,
exit box) as SVG files under resources/sprites/board/.

Every cell picture is 96 x 96 px, which the renderer shows as 0.96 world units (one
cell). Border strips are 120 x 12 px (or 12 x 120 for the sides): a cell's side plus room
for a rounded corner at each end. Re-run after changing the look; the SVG output is
committed.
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


# Border strips. Each lies along one side of a cell, just outside it: 96 px along the
# side (plus room for a rounded corner at either end) by BORDER_THICKNESS across, drawn
# here in the frame of a top strip, x along the side (0..96 is the cell's span) and y the
# depth from the board's outer edge (0) to the cell (BORDER_THICKNESS).
#
# The middle and last parts of a sprite name say how each end meets the next cells:
# "straight" runs on into the next cell's strip on the same line; "corner" turns around
# the cell's own corner, where the strip of the other side draws the same rounded piece;
# "bevel" meets the strip of a diagonal neighbour coming the other way (an inner corner,
# or two cells touching only at a corner), where both strips fill the same square.
# Every colour band is drawn so that all strips at one corner paint the same pixels, so
# any outline closes without a gap or a seam.
BORDER_THICKNESS = 12
BORDER_BANDS = (  # depth from, depth to, colour
    (0.0, 3.5, "#5a3e9e"),
    (3.5, 10.0, "#fdf9ff"),
    (10.0, 12.0, "#e2d4fb"),
)
# Straight ends reach this far into the next strip, and pieces of one band this far into
# each other, so that anti-aliased edges of the same colour do not show as a seam.
BORDER_OVERLAP = 0.5


def border_end(kind, d0, d1, colour):
    """The piece of band d0..d1 at the strip's start (x <= 0 side) beyond the middle."""
    t = BORDER_THICKNESS
    o = BORDER_OVERLAP
    if kind == "corner":
        # A quarter ring about the cell's corner (0, t).
        r0 = t - d0
        r1 = t - d1
        inner = f"L{-r1:.2f} {t} A{r1:.2f} {r1:.2f} 0 0 1 0 {d1:.2f}" if r1 > 0 else f"L0 {t}"
        return (f'<path d="M{o} {d0:.2f} L0 {d0:.2f} A{r0:.2f} {r0:.2f} 0 0 0 {-r0:.2f} {t} {inner} '
                f'L{o} {d1:.2f} Z" fill="{colour}"/>')
    if kind == "bevel" and d0 > 0:
        # The square both strips fill: its part of the band that rises to the outer edge.
        return (f'<rect x="{t - d1:.2f}" y="0" width="{d1 - d0:.2f}" height="{d0 + o:.2f}" '
                f'fill="{colour}"/>')
    return ""


def border_middle_start(kind, d1):
    t = BORDER_THICKNESS
    return {"straight": -BORDER_OVERLAP, "corner": 0.0, "bevel": t - d1}[kind]


def border_strip(start, end):
    t = BORDER_THICKNESS
    length = 96
    parts = []
    for d0, d1, colour in BORDER_BANDS:
        x0 = border_middle_start(start, d1)
        x1 = length - border_middle_start(end, d1)
        parts.append(f'<rect x="{x0:.2f}" y="{d0:.2f}" width="{x1 - x0:.2f}" height="{d1 - d0:.2f}" fill="{colour}"/>')
        parts.append(border_end(start, d0, d1, colour))
        mirrored = border_end(end, d0, d1, colour)
        if mirrored:
            parts.append(f'<g transform="translate({length} 0) scale(-1 1)">{mirrored}</g>')
    body = f'<g transform="translate({t} 0)">{"".join(p for p in parts if p)}</g>'
    return length + 2 * t, t, body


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
