"""The board's piece pictures: plain boxes, breakers, bombs, crosses, rockets, rock candy,
the colour cone, toy mines, the breakable, waffles, the lock and the generic target icons.

One look for all of them: glossy rounded toys with a soft top-to-bottom shade, a light
rim, a gloss highlight and one dark outline colour that keeps each piece apart from the
light tiles and from its neighbours. Every coloured piece also carries its colour's
symbol, whose silhouette tells the colours apart without seeing colour.

All pictures are 96 x 96 px (one cell). Only the caller's `write(relative, text)` and
`svg(width, height, body)` touch files and the SVG frame.
"""

import math
from collections import namedtuple

OUTLINE = "#2a1b45"

Colour = namedtuple("Colour", "name fill dark light symbol")

COLOURS = [
    Colour("blue", "#2f7bf5", "#143f94", "#9cc4ff", "drop"),
    Colour("green", "#35c24a", "#17702a", "#b4f5bd", "leaf"),
    Colour("orange", "#ff9226", "#b35300", "#ffd3a3", "ring"),
    Colour("purple", "#a151e8", "#5b1f99", "#e2c2ff", "gem"),
    Colour("red", "#f03c3c", "#971616", "#ffb3b3", "heart"),
    Colour("yellow", "#ffd21f", "#a67c00", "#fff4b8", "star"),
]

GREY = Colour("generic", "#d3d3e2", "#7d7d96", "#ffffff", None)


# Symbols in unit coordinates (about -1..1 around the centre); each is a filled outline
# and, for some, a few inner strokes drawn in the outline colour.
def _star_points(outer, inner):
    points = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = -math.pi / 2 + math.pi * k / 5
        points.append(f"{r * math.cos(a):.3f} {r * math.sin(a) + 0.08:.3f}")
    return "M" + " L".join(points) + " Z"


SYMBOLS = {
    "drop": ("M0 -1 C0.3 -0.55 0.72 -0.18 0.72 0.3 C0.72 0.72 0.4 0.98 0 0.98 "
             "C-0.4 0.98 -0.72 0.72 -0.72 0.3 C-0.72 -0.18 -0.3 -0.55 0 -1 Z", ""),
    "leaf": ("M-0.8 0.8 C-0.98 -0.2 -0.35 -0.92 0.88 -0.88 C0.92 0.35 0.2 0.98 -0.8 0.8 Z",
             "M-0.8 0.8 L0.42 -0.42"),
    "ring": ("M0 -0.86 A0.86 0.86 0 1 1 0 0.86 A0.86 0.86 0 1 1 0 -0.86 Z "
             "M0 -0.4 A0.4 0.4 0 1 0 0 0.4 A0.4 0.4 0 1 0 0 -0.4 Z", ""),
    "gem": ("M-0.96 -0.28 L-0.52 -0.78 H0.52 L0.96 -0.28 L0 0.9 Z",
            "M-0.96 -0.28 H0.96 M-0.2 -0.78 L-0.36 -0.28 L0 0.9 L0.36 -0.28 L0.2 -0.78"),
    "heart": ("M0 0.88 C-0.9 0.26 -1.02 -0.3 -0.7 -0.66 C-0.4 -0.98 -0.06 -0.8 0 -0.46 "
              "C0.06 -0.8 0.4 -0.98 0.7 -0.66 C1.02 -0.3 0.9 0.26 0 0.88 Z", ""),
    "star": (_star_points(1.0, 0.45), ""),
}


def symbol(name, cx, cy, size, fill, stroke, width=3.0):
    """The symbol `name`, `size` px across, centred on (cx, cy), with a soft drop shadow."""
    outline, inner = SYMBOLS[name]
    k = size / 2.0
    sw = width / k
    rule = ' fill-rule="evenodd"' if name == "ring" else ""
    shadow = (f'<g transform="translate({cx:.2f} {cy + 2.5:.2f}) scale({k:.3f})">'
              f'<path d="{outline}" fill="{OUTLINE}" opacity="0.3"{rule}/></g>')
    body = (f'<g transform="translate({cx:.2f} {cy:.2f}) scale({k:.3f})" stroke-linejoin="round" stroke-linecap="round">'
            f'<path d="{outline}" fill="{fill}" stroke="{stroke}" stroke-width="{sw:.3f}"{rule}/>')
    if inner:
        body += f'<path d="{inner}" fill="none" stroke="{stroke}" stroke-width="{sw * 0.7:.3f}"/>'
    return shadow + body + "</g>"


def shading(colour):
    """Gradients every glossy piece uses: `body` (top light, bottom dark) and `gloss`."""
    return (f'<defs><linearGradient id="body" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{colour.light}"/><stop offset="0.38" stop-color="{colour.fill}"/>'
            f'<stop offset="1" stop-color="{colour.dark}"/></linearGradient>'
            f'<linearGradient id="gloss" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="#ffffff" stop-opacity="0.85"/>'
            f'<stop offset="1" stop-color="#ffffff" stop-opacity="0.05"/></linearGradient></defs>')


def toy_box(colour, mark=""):
    """A rounded glossy box; `mark` is drawn on top."""
    return (shading(colour)
            + '<rect x="7" y="10" width="82" height="82" rx="20" fill="#1a1030" opacity="0.3"/>'
            + f'<rect x="7" y="7" width="82" height="82" rx="20" fill="url(#body)" stroke="{OUTLINE}" stroke-width="3.5"/>'
            + f'<rect x="11.5" y="11.5" width="73" height="73" rx="16" fill="none" stroke="{colour.light}" stroke-width="2" opacity="0.6"/>'
            + '<path d="M22 13 H74 Q82 13 82 21 Q82 34 48 34 Q14 34 14 21 Q14 13 22 13 Z" fill="url(#gloss)"/>'
            + mark)


def box_symbol(colour, cx=48, cy=50, size=46):
    return symbol(colour.symbol, cx, cy, size, "#ffffff", colour.dark, 3.2)


def _stripe(x, y0, y1, colour):
    return (f'<rect x="{x - 5}" y="{y0}" width="10" height="{y1 - y0}" rx="5" fill="#ffffff" '
            f'stroke="{colour.dark}" stroke-width="2.5"/>')


def breaker_mark(colour):
    """Two stripes and two outward arrows along the breaker's line (vertical; a row
    breaker turns it a quarter)."""
    arrows = (f'<path d="M37 27 L48 14 L59 27 Z M37 69 L48 82 L59 69 Z" fill="#ffffff" '
              f'stroke="{colour.dark}" stroke-width="2.5" stroke-linejoin="round"/>')
    return _stripe(22, 18, 78, colour) + _stripe(74, 18, 78, colour) + arrows


def column(colour):
    centre = box_symbol(colour, 48, 48, 30) if colour.symbol else ""
    return toy_box(colour, breaker_mark(colour) + centre)


def row(colour):
    centre = box_symbol(colour, 48, 48, 30) if colour.symbol else ""
    return toy_box(colour, f'<g transform="rotate(90 48 48)">{breaker_mark(colour)}</g>' + centre)


def cross(colour):
    band = "M21 21 L75 75 M75 21 L21 75"
    tips = "M14 14 L30 16 L16 30 Z M82 14 L80 30 L66 16 Z M14 82 L16 66 L30 80 Z M82 82 L66 80 L80 66 Z"
    mark = (f'<path d="{band}" stroke="{colour.dark}" stroke-width="14" stroke-linecap="round"/>'
            f'<path d="{band}" stroke="#ffffff" stroke-width="8.5" stroke-linecap="round"/>'
            f'<path d="{tips}" fill="#ffffff" stroke="{colour.dark}" stroke-width="2.5" stroke-linejoin="round"/>'
            f'<circle cx="48" cy="48" r="19" fill="{colour.fill}" stroke="{colour.dark}" stroke-width="3"/>')
    if colour.symbol:
        mark += box_symbol(colour, 48, 48, 26)
    return toy_box(colour, mark)


def bomb(colour):
    """A round glossy bomb of the colour with cap, fuse and spark."""
    spark = "M70 3 L73 10 L80 9 L75 14 L79 21 L71 17 L66 22 L66 15 L60 12 L67 10 Z"
    body = (shading(colour)
            + '<circle cx="48" cy="58" r="34" fill="#1a1030" opacity="0.3"/>'
            + f'<circle cx="48" cy="55" r="34" fill="url(#body)" stroke="{OUTLINE}" stroke-width="3.5"/>'
            + f'<circle cx="48" cy="55" r="29.5" fill="none" stroke="{colour.light}" stroke-width="2" opacity="0.55"/>'
            + '<ellipse cx="40" cy="35" rx="17" ry="8" fill="url(#gloss)" transform="rotate(-18 40 35)"/>'
            + f'<rect x="39" y="13" width="18" height="11" rx="3" fill="#4a4a60" stroke="{OUTLINE}" stroke-width="3"/>'
            + f'<path d="M50 13 Q54 4 64 10" stroke="{OUTLINE}" stroke-width="5" fill="none" stroke-linecap="round"/>'
            + '<path d="M50 13 Q54 4 64 10" stroke="#c9a46a" stroke-width="2.5" fill="none" stroke-linecap="round"/>'
            + f'<path d="{spark}" fill="#ffe14d" stroke="#e0631a" stroke-width="2" stroke-linejoin="round"/>')
    if colour.symbol:
        body += box_symbol(colour, 48, 58, 34)
    return body


def rocket(colour):
    """A glossy rocket; its round window shows the colour's symbol."""
    hull = "M48 3 C71 19 73 46 65 70 L31 70 C23 46 25 19 48 3 Z"
    window = f'<circle cx="48" cy="41" r="20" fill="#ffffff" stroke="{OUTLINE}" stroke-width="3"/>'
    if colour.symbol:
        window += symbol(colour.symbol, 48, 41, 30, colour.fill, colour.dark, 2.4)
    return (shading(colour)
            + f'<path d="M33 56 L16 80 L34 74 Z M63 56 L80 80 L62 74 Z" fill="{colour.dark}" stroke="{OUTLINE}" stroke-width="3" stroke-linejoin="round"/>'
            + f'<path d="M37 70 L48 94 L59 70 Z" fill="#ffb020" stroke="{OUTLINE}" stroke-width="2.5" stroke-linejoin="round"/>'
            + '<path d="M42 71 L48 85 L54 71 Z" fill="#fff08a"/>'
            + f'<path d="{hull}" fill="url(#body)" stroke="{OUTLINE}" stroke-width="3.5" stroke-linejoin="round"/>'
            + '<path d="M38 14 C34 22 32 30 31 38" stroke="#ffffff" stroke-width="4" fill="none" opacity="0.55" stroke-linecap="round"/>'
            + window)


def rock_candy(colour):
    """A faceted crystal block with the colour's symbol in front."""
    outer = "48,5 86,26 86,70 48,91 10,70 10,26"
    mark = (shading(colour)
            + '<polygon points="48,8 86,29 86,73 48,94 10,73 10,29" fill="#1a1030" opacity="0.3"/>'
            + f'<polygon points="{outer}" fill="url(#body)" stroke="{OUTLINE}" stroke-width="3.5" stroke-linejoin="round"/>'
            + '<polygon points="48,5 86,26 48,40 10,26" fill="#ffffff" opacity="0.4"/>'
            + f'<polygon points="48,40 86,26 86,70 48,91" fill="{colour.dark}" opacity="0.35"/>'
            + '<path d="M10 26 L48 40 L86 26 M48 40 V91" stroke="#ffffff" stroke-width="2" fill="none" opacity="0.6"/>'
            + '<circle cx="27" cy="28" r="4" fill="#ffffff"/>')
    if colour.symbol:
        mark += box_symbol(colour, 48, 56, 36)
    return mark


def colour_cone():
    """A waffle cone holding a scoop of all six colours."""
    slices = []
    for k, c in enumerate(COLOURS):
        a0 = -math.pi / 2 + 2 * math.pi * k / 6
        a1 = a0 + 2 * math.pi / 6
        x0, y0 = 48 + 27 * math.cos(a0), 34 + 27 * math.sin(a0)
        x1, y1 = 48 + 27 * math.cos(a1), 34 + 27 * math.sin(a1)
        slices.append(f'<path d="M48 34 L{x0:.2f} {y0:.2f} A27 27 0 0 1 {x1:.2f} {y1:.2f} Z" fill="{c.fill}"/>')
    lattice = "M32 54 L56 86 M44 54 L62 78 M56 54 L66 66 M64 54 L40 86 M52 54 L34 78 M40 54 L30 66"
    return ('<defs><clipPath id="cone"><path d="M24 52 L48 93 L72 52 Z"/></clipPath></defs>'
            + '<path d="M24 54 L48 95 L72 54 Z" fill="#1a1030" opacity="0.3"/>'
            + f'<path d="M24 52 L48 93 L72 52 Z" fill="#e0a95c" stroke="{OUTLINE}" stroke-width="3.5" stroke-linejoin="round"/>'
            + f'<path d="{lattice}" stroke="#a8702e" stroke-width="3" clip-path="url(#cone)"/>'
            + "".join(slices)
            + f'<circle cx="48" cy="34" r="27" fill="none" stroke="{OUTLINE}" stroke-width="3.5"/>'
            + '<circle cx="48" cy="34" r="9" fill="#ffffff" stroke="#2a1b45" stroke-width="2.5"/>'
            + '<ellipse cx="38" cy="19" rx="10" ry="5" fill="#ffffff" opacity="0.6" transform="rotate(-25 38 19)"/>')


def toy_mine(layers, digits):
    """A spiked mine; its number and its ring of pips both give the layers left."""
    spikes = "".join(
        f'<rect x="43" y="1" width="10" height="20" rx="4" fill="#6b6b82" stroke="{OUTLINE}" stroke-width="2.5" '
        f'transform="rotate({a} 48 50)"/>' for a in range(0, 360, 45))
    pips = []
    for k in range(layers):
        angle = -math.pi / 2 + 2 * math.pi * k / layers
        pips.append(f'<circle cx="{48 + 27 * math.cos(angle):.1f}" cy="{50 + 27 * math.sin(angle):.1f}" r="5.5" '
                    f'fill="#ffcf3a" stroke="{OUTLINE}" stroke-width="2"/>')
    return ('<defs><radialGradient id="ball" cx="0.38" cy="0.32" r="0.75">'
            '<stop offset="0" stop-color="#7a7a96"/><stop offset="0.55" stop-color="#3b3b52"/>'
            '<stop offset="1" stop-color="#1e1e2e"/></radialGradient></defs>'
            + spikes
            + f'<circle cx="48" cy="50" r="35" fill="url(#ball)" stroke="{OUTLINE}" stroke-width="3.5"/>'
            + '<ellipse cx="36" cy="32" rx="10" ry="6" fill="#ffffff" opacity="0.35" transform="rotate(-30 36 32)"/>'
            + "".join(pips)
            + '<circle cx="48" cy="50" r="16" fill="#ffffff" stroke="#ffcf3a" stroke-width="3"/>'
            + digits(str(layers), 48, 50, 18, OUTLINE))


def breakable():
    """A biscuit-brick block with a crack: one hit breaks it."""
    wood = GREY._replace(fill="#e8c49a", dark="#a7764a", light="#fbe7cc")
    bricks = "M11 34 H85 M11 60 H85 M36 9 V34 M62 34 V60 M30 60 V87 M68 60 V87"
    crack = "M50 12 L57 25 L50 31 L56 44"
    return toy_box(wood, f'<path d="{bricks}" stroke="#a7764a" stroke-width="4" stroke-linecap="round"/>'
                         f'<path d="{crack}" stroke="{OUTLINE}" stroke-width="3.5" fill="none" stroke-linejoin="round" stroke-linecap="round"/>')


WAFFLE_TONES = {1: ("#f6d9a4", "#c9914a"), 2: ("#d99a4a", "#8f5518"), 3: ("#9a5a22", "#4e2808")}


WAFFLE_STUDS = ((8.5, 8.5), (87.5, 8.5), (87.5, 87.5))


def waffle(layers):
    """A waffle floor under a piece. Its tone darkens with the layers left, and it has
    one stud per layer in its corners (clockwise from the top left), where a piece's
    rounded corner leaves the floor in sight."""
    fill, dark = WAFFLE_TONES[layers]
    grid = "".join(f'<path d="M{x} 4 V92 M4 {x} H92" stroke="{dark}" stroke-width="5"/>' for x in (27, 48, 69))
    rim = f'<rect x="5.5" y="5.5" width="85" height="85" rx="9" fill="none" stroke="{dark}" stroke-width="3"/>'
    studs = "".join(f'<circle cx="{x}" cy="{y}" r="5" fill="#ffffff" stroke="{OUTLINE}" stroke-width="2"/>'
                    for x, y in WAFFLE_STUDS[:layers])
    return (f'<rect x="2" y="2" width="92" height="92" rx="11" fill="{fill}" stroke="{OUTLINE}" stroke-width="2.5"/>'
            + grid + rim + studs)


def lock():
    """Cage bars over the piece with a closed padlock in the lower right corner, which
    leaves the caged piece's symbol in sight."""
    bars = "M2 33 H94 M2 63 H94 M33 2 V94 M63 2 V94"
    shackle = "M63 66 V59 C63 48 81 48 81 59 V66"
    return (f'<rect x="3" y="3" width="90" height="90" rx="12" fill="none" stroke="{OUTLINE}" stroke-width="7"/>'
            + '<rect x="3" y="3" width="90" height="90" rx="12" fill="none" stroke="#c9d0de" stroke-width="3.5"/>'
            + f'<path d="{bars}" stroke="{OUTLINE}" stroke-width="7"/>'
            + f'<path d="{bars}" stroke="#c9d0de" stroke-width="3.5"/>'
            + f'<path d="{shackle}" stroke="{OUTLINE}" stroke-width="9.5" fill="none"/>'
            + f'<path d="{shackle}" stroke="#9aa3b8" stroke-width="4.5" fill="none"/>'
            + f'<rect x="55" y="63" width="34" height="28" rx="6" fill="#ffc21f" stroke="{OUTLINE}" stroke-width="3.5"/>'
            + '<rect x="59" y="66" width="26" height="6" rx="3" fill="#ffffff" opacity="0.5"/>'
            + f'<circle cx="72" cy="76" r="4.5" fill="{OUTLINE}"/><rect x="70" y="77" width="4" height="9" rx="2" fill="{OUTLINE}"/>')


def write_all(write, svg, digits):
    """Writes every picture of this module under the board sprite folder."""
    for c in COLOURS:
        write(f"items/{c.name}_box.svg", svg(96, 96, toy_box(c, box_symbol(c))))
        write(f"items/{c.name}_column.svg", svg(96, 96, column(c)))
        write(f"items/{c.name}_row.svg", svg(96, 96, row(c)))
        write(f"items/{c.name}_bomb.svg", svg(96, 96, bomb(c)))
        write(f"items/{c.name}_cross.svg", svg(96, 96, cross(c)))
    for number, c in enumerate(COLOURS, start=1):
        write(f"blockers/rocket_{number}.svg", svg(96, 96, rocket(c)))
        write(f"blockers/rock_candy_{number}.svg", svg(96, 96, rock_candy(c)))
    write("items/colorcone.svg", svg(96, 96, colour_cone()))
    write("blockers/breakable.svg", svg(96, 96, breakable()))
    for n in range(1, 7):
        write(f"blockers/toymine_{n}.svg", svg(96, 96, toy_mine(n, digits)))
    write("generic/rocket.svg", svg(96, 96, rocket(GREY)))
    write("generic/rock_candy.svg", svg(96, 96, rock_candy(GREY)))
    both = breaker_mark(GREY) + f'<g transform="rotate(90 48 48)">{breaker_mark(GREY)}</g>'
    write("generic/column_row.svg", svg(96, 96, toy_box(GREY, both)))
    write("generic/bomb.svg", svg(96, 96, bomb(GREY)))
    write("generic/cross.svg", svg(96, 96, cross(GREY)))
    for n in (1, 2, 3):
        write(f"waffles/waffle_{n}.svg", svg(96, 96, waffle(n)))
    write("lock.svg", svg(96, 96, lock()))
