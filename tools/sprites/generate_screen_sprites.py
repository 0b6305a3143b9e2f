#!/usr/bin/env python3
"""Writes the screen sprites as SVG files under resources/sprites/ui/ and resources/sprites/map/:
the in-level target panel for one to four goals (target_panel_N.svg), the eight level
backgrounds (backgrounds/level_bg_N.svg, one per band of levels), the dialogs' family
(panel, ribbon, buttons, close button, slots, badges), the booster bar's buttons, the map's
scenery bands, path stones, level buttons and bottom-button icons, and the title's badge
and background.

The look is the toy box of the pieces: soft gradients lit from above, a dark purple
outline, a white gloss across the top, a soft drop shadow, the purple / orange / pink
palette. Backgrounds are 720 x 1280 (the reference canvas); the middle of each level
background is kept calm, because the board covers it. Re-run after changing the look; the
SVG output is committed.
"""

import math
import os
import random

SPRITES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "sprites")
UI = os.path.join(SPRITES, "ui")
MAP = os.path.join(SPRITES, "map")

SLOT = 120  # canvas units between two goal slots, as the target panel lays them out
MARGIN = 20  # beside the outer slots
PANEL_HEIGHT = 130


def target_panel(goals):
    w = goals * SLOT + 2 * MARGIN
    h = PANEL_HEIGHT
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">
  <defs><linearGradient id="f" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#efe6ff"/></linearGradient></defs>
  <rect x="2" y="9" width="{w - 4}" height="{h - 11}" rx="40" fill="#3b1f8b" opacity="0.45"/>
  <rect x="2" y="2" width="{w - 4}" height="{h - 10}" rx="40" fill="#7c4dff"/>
  <rect x="8" y="8" width="{w - 16}" height="{h - 22}" rx="34" fill="url(#f)"/>
  <rect x="26" y="14" width="{w - 52}" height="18" rx="9" fill="#ffffff" opacity="0.8"/>
</svg>
"""


# (name, sky top, sky bottom, hill, far hill, confetti colours)
THEMES = [
    ("candy", "#ffd6ec", "#fff0f7", "#ff8fc7", "#ffb8dc", ["#ff6fae", "#ffd43b", "#9775fa", "#63e6be"]),
    ("meadow", "#c3fae8", "#f1fff8", "#51cf66", "#8ce99a", ["#ffd43b", "#ff8787", "#74c0fc", "#b197fc"]),
    ("sunset", "#ffd8a8", "#fff4e6", "#ff922b", "#ffc078", ["#f06595", "#ffd43b", "#845ef7", "#ffffff"]),
    ("lagoon", "#a5d8ff", "#e7f5ff", "#339af0", "#74c0fc", ["#ffd43b", "#ff8787", "#63e6be", "#ffffff"]),
    ("lavender", "#e5dbff", "#f8f0ff", "#9775fa", "#b197fc", ["#ffa94d", "#f783ac", "#ffd43b", "#66d9e8"]),
    ("lemon", "#fff3bf", "#fffbeb", "#fcc419", "#ffe066", ["#ff6b6b", "#4dabf7", "#9775fa", "#51cf66"]),
    ("berry", "#fcc2d7", "#fff0f6", "#d6336c", "#f06595", ["#ffd43b", "#ffffff", "#748ffc", "#ffa94d"]),
    ("night", "#5f3dc4", "#9775fa", "#3b1f8b", "#7048e8", ["#ffd43b", "#ffffff", "#f783ac", "#63e6be"]),
]


def hill(y, amp, colour, opacity, rng, bottom):
    a, b, c = (rng.randint(-amp, amp) for _ in range(3))
    return (f'  <path d="M0 {y + a} C180 {y - amp + b} 360 {y + amp} 540 {y + c} S700 {y - amp // 2} 720 {y} '
            f'L720 {bottom} L0 {bottom} Z" fill="{colour}" opacity="{opacity}"/>\n')


def toy(x, y, size, colour, rng):
    kind = rng.choice(["ball", "block", "star"])
    if kind == "ball":
        r = size / 2
        return (f'  <circle cx="{x}" cy="{y}" r="{r:.0f}" fill="{colour}" opacity="0.85"/>'
                f'<circle cx="{x - r * 0.35:.0f}" cy="{y - r * 0.35:.0f}" r="{r * 0.3:.0f}" fill="#ffffff" opacity="0.6"/>\n')
    if kind == "block":
        angle = rng.randint(-25, 25)
        return (f'  <g transform="rotate({angle} {x} {y})"><rect x="{x - size / 2:.0f}" y="{y - size / 2:.0f}" '
                f'width="{size}" height="{size}" rx="{size // 4}" fill="{colour}" opacity="0.85"/>'
                f'<rect x="{x - size / 3:.0f}" y="{y - size / 2.6:.0f}" width="{size * 2 // 3}" height="{size // 5}" '
                f'rx="{size // 10}" fill="#ffffff" opacity="0.5"/></g>\n')
    r, q = size / 2, size / 5
    points = []
    for k in range(10):
        radius = r if k % 2 == 0 else q
        t = math.pi / 2 + k * math.pi / 5
        points.append(f"{x + radius * math.cos(t):.0f},{y - radius * math.sin(t):.0f}")
    return f'  <polygon points="{" ".join(points)}" fill="{colour}" opacity="0.9" stroke-linejoin="round"/>\n'


def background(index, theme):
    name, top, bottom, near, far, confetti = theme
    rng = random.Random(index * 7919 + 13)
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="720" height="1280" viewBox="0 0 720 1280">\n',
           f'  <!-- level background {index + 1}: {name} -->\n',
           f'  <defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
           f'<stop offset="1" stop-color="{bottom}"/></linearGradient>\n'
           f'  <radialGradient id="glow" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#ffffff" stop-opacity="0.55"/>'
           f'<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient></defs>\n',
           '  <rect width="720" height="1280" fill="url(#sky)"/>\n',
           '  <ellipse cx="360" cy="640" rx="420" ry="520" fill="url(#glow)"/>\n']
    # Soft clouds or bubbles high up, hills along the bottom edge below the board.
    for _ in range(5):
        cx, cy, r = rng.randint(40, 680), rng.randint(200, 330), rng.randint(28, 56)
        out.append(f'  <circle cx="{cx}" cy="{cy}" r="{r}" fill="#ffffff" opacity="0.35"/>'
                   f'<circle cx="{cx + r}" cy="{cy + 8}" r="{r * 3 // 4}" fill="#ffffff" opacity="0.35"/>\n')
    out.append(hill(1070, 50, far, 0.7, rng, 1280))
    out.append(hill(1150, 40, near, 0.85, rng, 1280))
    # Toys scattered along the side edges and the bottom, clear of the middle.
    for k in range(14):
        side = k % 2
        x = rng.randint(18, 80) if side == 0 else rng.randint(640, 702)
        y = rng.randint(240, 1220)
        out.append(toy(x, y, rng.randint(22, 40), confetti[k % len(confetti)], rng))
    for k in range(6):
        out.append(toy(rng.randint(120, 600), rng.randint(1190, 1260), rng.randint(24, 40),
                       confetti[(k + 1) % len(confetti)], rng))
    out.append("</svg>\n")
    return "".join(out)


# ---- the toy family: outline, body gradient, gloss, drop shadow --------------------------

INK = "#2a1b45"  # the pieces' outline
SHADOW = "#1a1030"

# (light top, middle, dark bottom) of each body colour
BODIES = {
    "green": ("#c3fae8", "#40c057", "#237032"),
    "blue": ("#b5dcff", "#339af0", "#1c4f9c"),
    "orange": ("#ffe0b2", "#ff922b", "#c2410c"),
    "pink": ("#ffd6e7", "#f06595", "#9c1c4b"),
    "purple": ("#d8ccff", "#7c4dff", "#43259e"),
    "red": ("#ffc9c9", "#f03e3e", "#8f1d24"),
    "gold": ("#fff9db", "#fcc419", "#c77c02"),
    "grey": ("#f1f3f5", "#adb5bd", "#5c636a"),
    "cream": ("#fffdf7", "#fff1dc", "#ffd9a6"),
    "stone": ("#fff4e0", "#ffc078", "#e8590c"),
}


def svg(w, h, body, defs=""):
    head = f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
    return head + (f"  <defs>{defs}</defs>\n" if defs else "") + body + "</svg>\n"


def body_gradient(gid, colour, x2="0", y2="1"):
    light, mid, dark = BODIES[colour]
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}"><stop offset="0" stop-color="{light}"/>'
            f'<stop offset="0.42" stop-color="{mid}"/><stop offset="1" stop-color="{dark}"/></linearGradient>')


GLOSS = ('<linearGradient id="gloss" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff" '
         'stop-opacity="0.85"/><stop offset="1" stop-color="#ffffff" stop-opacity="0.05"/></linearGradient>')


def pill(w, h, colour):
    """A wide button: a dark lip under a lit face, one outline round both."""
    r = (h - 16) // 2
    return svg(w, h,
               f'  <rect x="4" y="12" width="{w - 8}" height="{h - 14}" rx="{r}" fill="{SHADOW}" opacity="0.3"/>\n'
               f'  <rect x="4" y="4" width="{w - 8}" height="{h - 14}" rx="{r}" fill="{BODIES[colour][2]}" '
               f'stroke="{INK}" stroke-width="4"/>\n'
               f'  <rect x="8" y="7" width="{w - 16}" height="{h - 26}" rx="{r - 4}" fill="url(#body)"/>\n'
               f'  <rect x="{r // 2 + 10}" y="11" width="{w - r - 20}" height="{h // 4}" rx="{h // 8}" fill="url(#gloss)"/>\n',
               body_gradient("body", colour) + GLOSS)


def disc(size, colour, inner=""):
    """A round toy button: shadow, outlined lit body, a white rim, the gloss; `inner` on top."""
    c = size / 2
    r = size / 2 - 5
    return svg(size, size,
               f'  <circle cx="{c}" cy="{c + 3}" r="{r}" fill="{SHADOW}" opacity="0.3"/>\n'
               f'  <circle cx="{c}" cy="{c}" r="{r}" fill="url(#body)" stroke="{INK}" stroke-width="{size / 22:.1f}"/>\n'
               f'  <circle cx="{c}" cy="{c}" r="{r * 0.84:.1f}" fill="none" stroke="#ffffff" '
               f'stroke-width="{size / 30:.1f}" opacity="0.55"/>\n'
               f'  <ellipse cx="{c * 0.82:.1f}" cy="{c * 0.55:.1f}" rx="{r * 0.5:.1f}" ry="{r * 0.24:.1f}" '
               f'fill="url(#gloss)" transform="rotate(-18 {c * 0.82:.1f} {c * 0.55:.1f})"/>\n' + inner,
               body_gradient("body", colour) + GLOSS)


def outlined(path_or_shape, width, colour="#ffffff"):
    """A white mark with the ink outline behind it, for crosses and pluses on buttons."""
    return (f'  <path d="{path_or_shape}" stroke="{INK}" stroke-width="{width + 5}" stroke-linecap="round" fill="none"/>\n'
            f'  <path d="{path_or_shape}" stroke="{colour}" stroke-width="{width}" stroke-linecap="round" fill="none"/>\n')


def plus_disc(size, colour):
    c, a = size / 2, size * 0.24
    return disc(size, colour, outlined(f"M{c} {c - a} V{c + a} M{c - a} {c} H{c + a}", size / 9))


def close_button():
    return disc(88, "red", outlined("M31 31 L57 57 M57 31 L31 57", 9))


def panel():
    w, h = 600, 760
    defs = (body_gradient("rim", "orange") +
            '<linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fffaf0"/>'
            '<stop offset="1" stop-color="#ffe4c2"/></linearGradient>' + GLOSS)
    return svg(w, h,
               f'  <rect x="4" y="14" width="{w - 8}" height="{h - 18}" rx="58" fill="{SHADOW}" opacity="0.3"/>\n'
               f'  <rect x="4" y="4" width="{w - 8}" height="{h - 14}" rx="58" fill="url(#rim)" stroke="{INK}" stroke-width="5"/>\n'
               f'  <rect x="22" y="22" width="{w - 44}" height="{h - 52}" rx="42" fill="url(#g)" stroke="{INK}" '
               f'stroke-width="3" stroke-opacity="0.35"/>\n'
               f'  <rect x="40" y="9" width="{w - 80}" height="11" rx="5" fill="#ffffff" opacity="0.55"/>\n'
               f'  <rect x="40" y="32" width="{w - 80}" height="46" rx="23" fill="#ffffff" opacity="0.6"/>\n', defs)


def ribbon():
    w, h = 520, 130
    tail = BODIES["pink"][2]
    return svg(w, h,
               f'  <path d="M8 44 L76 44 L76 120 L44 102 L8 120 L24 82 Z" fill="{tail}" stroke="{INK}" stroke-width="4" '
               f'stroke-linejoin="round"/>\n'
               f'  <path d="M512 44 L444 44 L444 120 L476 102 L512 120 L496 82 Z" fill="{tail}" stroke="{INK}" '
               f'stroke-width="4" stroke-linejoin="round"/>\n'
               f'  <rect x="44" y="12" width="432" height="98" rx="32" fill="{SHADOW}" opacity="0.3"/>\n'
               f'  <rect x="44" y="6" width="432" height="98" rx="32" fill="url(#body)" stroke="{INK}" stroke-width="4"/>\n'
               f'  <rect x="56" y="17" width="408" height="76" rx="24" fill="none" stroke="#ffffff" stroke-width="2.5" '
               f'stroke-dasharray="10 8" opacity="0.55"/>\n'
               f'  <rect x="74" y="12" width="372" height="24" rx="12" fill="url(#gloss)"/>\n',
               body_gradient("body", "pink") + GLOSS)


def card(w, h, rim, rx, fill_top="#ffffff", fill_bottom="#fff0db"):
    defs = (f'<linearGradient id="c" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{fill_top}"/>'
            f'<stop offset="1" stop-color="{fill_bottom}"/></linearGradient>')
    return svg(w, h,
               f'  <rect x="3" y="9" width="{w - 6}" height="{h - 11}" rx="{rx}" fill="{SHADOW}" opacity="0.25"/>\n'
               f'  <rect x="3" y="3" width="{w - 6}" height="{h - 11}" rx="{rx}" fill="{rim}" stroke="{INK}" stroke-width="3.5"/>\n'
               f'  <rect x="9" y="9" width="{w - 18}" height="{h - 23}" rx="{rx - 6}" fill="url(#c)"/>\n'
               f'  <rect x="{rx}" y="13" width="{w - 2 * rx}" height="{max(8, h // 7)}" rx="{max(4, h // 14)}" '
               f'fill="#ffffff" opacity="0.9"/>\n', defs)


def slot_locked():
    return svg(160, 160,
               f'  <rect x="4" y="4" width="152" height="146" rx="34" fill="#868e96" opacity="0.88" stroke="{INK}" '
               f'stroke-width="3.5"/>\n'
               '  <rect x="14" y="12" width="132" height="24" rx="12" fill="#ffffff" opacity="0.25"/>\n')


def booster_button():
    """The in-level booster's face: a glossy purple toy block like the pieces."""
    return svg(120, 120,
               f'  <rect x="7" y="12" width="106" height="104" rx="32" fill="{SHADOW}" opacity="0.3"/>\n'
               f'  <rect x="7" y="6" width="106" height="104" rx="32" fill="url(#body)" stroke="{INK}" stroke-width="4"/>\n'
               '  <rect x="14" y="13" width="92" height="90" rx="26" fill="none" stroke="#d8ccff" stroke-width="2.5" '
               'opacity="0.6"/>\n'
               '  <ellipse cx="48" cy="28" rx="32" ry="11" fill="url(#gloss)" transform="rotate(-10 48 28)"/>\n',
               body_gradient("body", "purple") + GLOSS)


def sparkle(x, y, r, colour="#ffffff"):
    q = r * 0.28
    return (f'  <path d="M{x} {y - r} Q{x + q} {y - q} {x + r} {y} Q{x + q} {y + q} {x} {y + r} '
            f'Q{x - q} {y + q} {x - r} {y} Q{x - q} {y - q} {x} {y - r} Z" fill="{colour}" stroke="{INK}" '
            f'stroke-width="1.5"/>\n')


def booster_ring():
    """The armed booster: a thick golden frame with a glow and sparkles at its corners."""
    defs = ('<radialGradient id="glow" cx="0.5" cy="0.5" r="0.5"><stop offset="0.6" stop-color="#fff3bf" '
            'stop-opacity="0"/><stop offset="0.82" stop-color="#ffd43b" stop-opacity="0.9"/><stop offset="1" '
            'stop-color="#ffd43b" stop-opacity="0"/></radialGradient>')
    return svg(140, 140,
               '  <rect x="0" y="0" width="140" height="140" rx="46" fill="url(#glow)"/>\n'
               f'  <rect x="11" y="11" width="118" height="118" rx="36" fill="none" stroke="{INK}" stroke-width="12"/>\n'
               '  <rect x="11" y="11" width="118" height="118" rx="36" fill="none" stroke="#ffd43b" stroke-width="7"/>\n'
               '  <rect x="11" y="11" width="118" height="118" rx="36" fill="none" stroke="#fffbe6" stroke-width="2"/>\n'
               + sparkle(18, 18, 14) + sparkle(124, 22, 10, "#ffe066") + sparkle(120, 122, 13) + sparkle(20, 118, 9, "#ffe066"),
               defs)


def count_badge(colour):
    return disc(60, colour)


def level_button(colour, padlock=False, rim=None):
    inner = ""
    if rim:
        inner += f'  <circle cx="60" cy="60" r="56" fill="none" stroke="{INK}" stroke-width="7"/>\n' \
                 f'  <circle cx="60" cy="60" r="56" fill="none" stroke="{rim}" stroke-width="4"/>\n'
    if padlock:
        inner += (f'  <path d="M82 84 v-9 a11 11 0 0 1 22 0 v9" fill="none" stroke="{INK}" stroke-width="8"/>\n'
                  '  <path d="M82 84 v-9 a11 11 0 0 1 22 0 v9" fill="none" stroke="#dee2e6" stroke-width="4"/>\n'
                  f'  <rect x="75" y="82" width="36" height="28" rx="7" fill="#fcc419" stroke="{INK}" stroke-width="3.5"/>\n'
                  f'  <circle cx="93" cy="94" r="4" fill="{INK}"/>\n')
    return disc(120, colour, inner)


def level_glow():
    """The current level's halo: clear over the button, golden round its edge."""
    defs = ('<radialGradient id="h" cx="0.5" cy="0.5" r="0.5"><stop offset="0.52" stop-color="#fff3bf" '
            'stop-opacity="0"/><stop offset="0.62" stop-color="#ffe066" stop-opacity="0.95"/><stop offset="0.8" '
            'stop-color="#ffd43b" stop-opacity="0.45"/><stop offset="1" stop-color="#ffd43b" stop-opacity="0"/>'
            '</radialGradient>')
    rays = "".join(sparkle(round(100 + 84 * math.cos(a), 1), round(100 + 84 * math.sin(a), 1), 9)
                   for a in (math.pi * k / 3 + 0.4 for k in range(6)))
    return svg(200, 200, '  <circle cx="100" cy="100" r="100" fill="url(#h)"/>\n' + rays, defs)


def stone():
    """A stepping stone of the map's path."""
    return svg(40, 30,
               f'  <ellipse cx="20" cy="17" rx="17" ry="11" fill="{SHADOW}" opacity="0.25"/>\n'
               f'  <ellipse cx="20" cy="14" rx="17" ry="11" fill="url(#body)" stroke="{INK}" stroke-width="2.5"/>\n'
               '  <ellipse cx="16" cy="10" rx="8" ry="3.5" fill="#ffffff" opacity="0.9"/>\n',
               body_gradient("body", "stone"))


def gift_icon():
    return svg(64, 64,
               f'  <rect x="8" y="26" width="48" height="32" rx="7" fill="#ff6fae" stroke="{INK}" stroke-width="3"/>\n'
               f'  <rect x="5" y="18" width="54" height="14" rx="6" fill="#ff8fc7" stroke="{INK}" stroke-width="3"/>\n'
               f'  <rect x="27" y="18" width="10" height="40" fill="#ffd43b" stroke="{INK}" stroke-width="3"/>\n'
               f'  <path d="M32 18 C22 4 10 10 18 18 Z M32 18 C42 4 54 10 46 18 Z" fill="#ffd43b" stroke="{INK}" '
               'stroke-width="3" stroke-linejoin="round"/>\n')


def logout_icon():
    return svg(64, 64,
               f'  <rect x="8" y="6" width="32" height="52" rx="6" fill="#ffe8cc" stroke="{INK}" stroke-width="3"/>\n'
               f'  <rect x="14" y="12" width="20" height="40" rx="3" fill="#ff922b" stroke="{INK}" stroke-width="2.5"/>\n'
               f'  <circle cx="29" cy="33" r="2.6" fill="{INK}"/>\n'
               + outlined("M36 32 H56 M48 24 L56 32 L48 40", 5))


def target_button():
    inner = ('  <circle cx="55" cy="55" r="25" fill="none" stroke="#2a1b45" stroke-width="11"/>\n'
             '  <circle cx="55" cy="55" r="25" fill="none" stroke="#ffffff" stroke-width="6"/>\n'
             '  <circle cx="55" cy="55" r="10" fill="#ff6b6b" stroke="#2a1b45" stroke-width="3"/>\n'
             + outlined("M55 16 V28 M55 82 V94 M16 55 H28 M82 55 H94", 5))
    return disc(110, "blue", inner)


# ---- the map: bands of scenery joined by their sky colours ------------------------------

# (name, sky colour at the band's foot, scenery colours); a band's sky fades into the next one's
MAP_BANDS = [
    ("candy", "#ffd0e8", ["#ff6fae", "#ffffff", "#ffd43b", "#9775fa"]),
    ("meadow", "#c9f7dc", ["#51cf66", "#8ce99a", "#ffd43b", "#ff8787"]),
    ("sunset", "#ffd8a8", ["#ff922b", "#ffc078", "#f06595", "#ffe066"]),
    ("lagoon", "#b6e0ff", ["#339af0", "#74c0fc", "#ffffff", "#63e6be"]),
    ("lavender", "#e2d6ff", ["#9775fa", "#b197fc", "#ffffff", "#f783ac"]),
    ("lemon", "#fff1a8", ["#fcc419", "#ffe066", "#69db7c", "#ffffff"]),
    ("berry", "#ffc2db", ["#d6336c", "#f06595", "#51cf66", "#ffffff"]),
    ("night", "#9b85f0", ["#5f3dc4", "#7048e8", "#ffd43b", "#ffffff"]),
]


def soft_hill(gid, colour, x0, x1, top, base):
    mid = (x0 + x1) / 2
    return (f'  <defs><linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{colour}" '
            f'stop-opacity="0.8"/><stop offset="1" stop-color="{colour}" stop-opacity="0"/></linearGradient></defs>'
            f'<path d="M{x0} {base} C{x0 + 40} {top} {mid - 60} {top - 30} {mid} {top - 30} S{x1 - 40} {top} {x1} {base} Z" '
            f'fill="url(#{gid})"/>\n')


def cloud(x, y, r, opacity=0.6):
    return (f'  <g fill="#ffffff" opacity="{opacity}"><circle cx="{x}" cy="{y}" r="{r}"/><circle cx="{x + r}" cy="{y + r * 0.3:.0f}" '
            f'r="{r * 0.75:.0f}"/><circle cx="{x - r}" cy="{y + r * 0.35:.0f}" r="{r * 0.65:.0f}"/>'
            f'<rect x="{x - r * 1.5:.0f}" y="{y + r * 0.2:.0f}" width="{r * 3.2:.0f}" height="{r * 0.8:.0f}" rx="{r * 0.4:.0f}"/></g>\n')


def lollipop(x, y, colour):
    return (f'  <rect x="{x - 3}" y="{y}" width="6" height="70" rx="3" fill="#ffffff" stroke="{INK}" stroke-width="2" opacity="0.9"/>'
            f'<circle cx="{x}" cy="{y}" r="26" fill="{colour}" stroke="{INK}" stroke-width="2.5" opacity="0.9"/>'
            f'<path d="M{x - 14} {y} a14 14 0 0 1 28 0 a8 8 0 0 1 -16 0" fill="none" stroke="#ffffff" stroke-width="5" '
            f'opacity="0.8"/>\n')


def flower(x, y, colour):
    petals = "".join(f'<circle cx="{x + 11 * math.cos(k * 1.2566):.0f}" cy="{y + 11 * math.sin(k * 1.2566):.0f}" r="8"/>'
                     for k in range(5))
    return (f'  <path d="M{x} {y + 8} V{y + 44}" stroke="#2f9e44" stroke-width="4"/><g fill="{colour}" stroke="{INK}" '
            f'stroke-width="1.5">{petals}</g><circle cx="{x}" cy="{y}" r="6" fill="#ffd43b" stroke="{INK}" stroke-width="1.5"/>\n')


def star_shape(x, y, r, colour, opacity=0.9):
    points = []
    for k in range(10):
        radius = r if k % 2 == 0 else r * 0.45
        t = math.pi / 2 + k * math.pi / 5
        points.append(f"{x + radius * math.cos(t):.0f},{y - radius * math.sin(t):.0f}")
    return (f'  <polygon points="{" ".join(points)}" fill="{colour}" opacity="{opacity}" stroke="{INK}" '
            f'stroke-width="1.5" stroke-linejoin="round"/>\n')


def bubble(x, y, r):
    return (f'  <circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" opacity="0.35" stroke="#ffffff" stroke-width="2"/>'
            f'<circle cx="{x - r * 0.35:.0f}" cy="{y - r * 0.35:.0f}" r="{r * 0.25:.0f}" fill="#ffffff" opacity="0.8"/>\n')


def wave(y, colour, opacity):
    d = f"M0 {y}" + "".join(f" q45 -22 90 0 t90 0" for _ in range(4))
    return f'  <path d="{d}" fill="none" stroke="{colour}" stroke-width="8" stroke-linecap="round" opacity="{opacity}"/>\n'


def scenery(name, colours, rng):
    """Things at the band's sides and soft hills across its middle, clear of the joins."""
    a, b, c, d = colours
    out = [soft_hill(f"h{name}1", a, -80, 420, rng.randint(700, 780), 1060),
           soft_hill(f"h{name}2", b, 300, 800, rng.randint(420, 520), 820)]
    sides = [(rng.randint(30, 90), rng.randint(200, 1050)) for _ in range(3)] + \
            [(rng.randint(630, 690), rng.randint(200, 1050)) for _ in range(3)]
    for k, (x, y) in enumerate(sides):
        colour = colours[k % 4]
        if name == "candy":
            out.append(lollipop(x, y, colour if colour != "#ffffff" else "#63e6be"))
        elif name in ("meadow", "berry"):
            out.append(flower(x, y, c if k % 2 else d))
        elif name in ("sunset", "lemon"):
            out.append(cloud(x, y, rng.randint(26, 40)))
        elif name == "lagoon":
            out.append(bubble(x, y, rng.randint(14, 30)))
        else:
            out.append(star_shape(x, y, rng.randint(14, 24), c if k % 2 else d))
    if name in ("sunset", "lemon"):
        out.append(f'  <circle cx="600" cy="300" r="80" fill="{d}" opacity="0.75"/><circle cx="600" cy="300" r="62" '
                   f'fill="#fff9db" opacity="0.6"/>\n')
    if name == "lagoon":
        out += [wave(620, "#ffffff", 0.45), wave(900, a, 0.3)]
    if name == "night":
        out.append(f'  <circle cx="110" cy="330" r="54" fill="#fff3bf" opacity="0.9"/><circle cx="134" cy="312" r="48" '
                   f'fill="#8f7ae6"/>\n')
        out += [star_shape(rng.randint(40, 680), rng.randint(150, 1100), 6, "#ffffff", 0.8) for _ in range(12)]
    out += [cloud(rng.randint(180, 540), rng.randint(180, 1000), rng.randint(22, 34), 0.35) for _ in range(2)]
    return out


def map_band(index):
    name, foot, colours = MAP_BANDS[index]
    head = MAP_BANDS[(index + 1) % len(MAP_BANDS)][1]
    rng = random.Random(index * 104729 + 7)
    out = [f'  <!-- map band {index + 1}: {name}, fading into the next band at its top -->\n',
           f'  <defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{head}"/>'
           f'<stop offset="1" stop-color="{foot}"/></linearGradient></defs>\n',
           '  <rect width="720" height="1280" fill="url(#sky)"/>\n']
    out += scenery(name, colours, rng)
    return svg(720, 1280, "".join(out))


# ---- the title -----------------------------------------------------------------------------

def title_background():
    rng = random.Random(2024)
    defs = ('<radialGradient id="sky" cx="0.5" cy="0.3" r="0.9"><stop offset="0" stop-color="#ffb3d9"/>'
            '<stop offset="0.5" stop-color="#b197fc"/><stop offset="1" stop-color="#5f3dc4"/></radialGradient>'
            '<linearGradient id="hill" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ff922b"/>'
            '<stop offset="1" stop-color="#e8590c"/></linearGradient>'
            '<linearGradient id="hill2" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#f783ac"/>'
            '<stop offset="1" stop-color="#c2255c"/></linearGradient>')
    out = ['  <rect width="720" height="1280" fill="url(#sky)"/>\n']
    cx, cy = 360, 380
    for k in range(18):
        t0, t1 = k * math.pi / 9, k * math.pi / 9 + math.pi / 18
        out.append(f'  <path d="M{cx} {cy} L{cx + 1400 * math.cos(t0):.0f} {cy + 1400 * math.sin(t0):.0f} '
                   f'L{cx + 1400 * math.cos(t1):.0f} {cy + 1400 * math.sin(t1):.0f} Z" fill="#ffffff" opacity="0.09"/>\n')
    out += [cloud(120, 150, 40, 0.5), cloud(600, 110, 34, 0.45), cloud(620, 720, 30, 0.35), cloud(90, 800, 28, 0.35)]
    colours = ["#ffd43b", "#63e6be", "#ff6fae", "#74c0fc", "#ffffff", "#ffa94d"]
    for k in range(26):
        x, y = rng.randint(20, 700), rng.randint(40, 1100)
        if abs(x - 360) < 300 and 180 < y < 600:
            continue  # the badge
        colour = colours[k % len(colours)]
        if k % 3 == 0:
            out.append(star_shape(x, y, rng.randint(8, 16), colour))
        else:
            out.append(f'  <rect x="{x}" y="{y}" width="{rng.randint(10, 16)}" height="{rng.randint(6, 10)}" rx="3" '
                       f'fill="{colour}" opacity="0.85" transform="rotate({rng.randint(0, 180)} {x} {y})"/>\n')
    out.append(f'  <path d="M0 1110 C160 1030 300 1080 420 1060 S640 1000 720 1040 L720 1280 L0 1280 Z" fill="url(#hill2)" '
               f'stroke="{INK}" stroke-width="4"/>\n')
    out.append(f'  <path d="M0 1190 C140 1140 320 1200 480 1160 S660 1130 720 1150 L720 1280 L0 1280 Z" fill="url(#hill)" '
               f'stroke="{INK}" stroke-width="4"/>\n')
    return svg(720, 1280, "".join(out), defs)


def title_badge():
    """The plate under the title's letters: a rounded, outlined, glossy badge with toy blocks."""
    defs = ('<linearGradient id="rim" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffc078"/>'
            '<stop offset="1" stop-color="#e8590c"/></linearGradient>'
            '<linearGradient id="face" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#b197fc"/>'
            '<stop offset="0.5" stop-color="#7048e8"/><stop offset="1" stop-color="#4527a0"/></linearGradient>' + GLOSS)
    blocks = [(52, 206, 46, "#4dabf7", -14), (556, 196, 50, "#f06595", 16), (508, 6, 40, "#51cf66", 20),
              (86, 10, 38, "#ffd43b", -18), (596, 120, 30, "#ffa94d", 8), (14, 110, 30, "#cc5de8", -8)]
    out = [f'  <rect x="24" y="44" width="592" height="224" rx="100" fill="{SHADOW}" opacity="0.35"/>\n',
           f'  <rect x="24" y="30" width="592" height="224" rx="100" fill="url(#rim)" stroke="{INK}" stroke-width="6"/>\n',
           f'  <rect x="46" y="50" width="548" height="182" rx="80" fill="url(#face)" stroke="{INK}" stroke-width="3"/>\n',
           '  <rect x="96" y="58" width="448" height="44" rx="22" fill="url(#gloss)"/>\n',
           '  <rect x="64" y="64" width="512" height="156" rx="70" fill="none" stroke="#ffffff" stroke-width="3" '
           'stroke-dasharray="12 10" opacity="0.45"/>\n']
    for x, y, size, colour, angle in blocks:
        c = size / 2
        out.append(f'  <g transform="rotate({angle} {x + c} {y + c})"><rect x="{x}" y="{y}" width="{size}" height="{size}" '
                   f'rx="{size // 4}" fill="{colour}" stroke="{INK}" stroke-width="3"/><rect x="{x + size * 0.18:.0f}" '
                   f'y="{y + size * 0.12:.0f}" width="{size * 0.64:.0f}" height="{size * 0.22:.0f}" rx="{size * 0.1:.0f}" '
                   f'fill="#ffffff" opacity="0.6"/></g>\n')
    return svg(640, 300, "".join(out), defs)


def screen_family():
    """Every sprite of the dialogs, the booster bar, the map and the title, by its path."""
    files = {os.path.join(UI, f"button_{colour}.svg"): pill(300, 110, colour)
             for colour in ("green", "blue", "orange", "pink")}
    files.update({
        os.path.join(UI, "button_close.svg"): close_button(),
        os.path.join(UI, "panel.svg"): panel(),
        os.path.join(UI, "ribbon.svg"): ribbon(),
        os.path.join(UI, "shop_card.svg"): card(560, 96, "#ffa94d", 30),
        os.path.join(UI, "booster_button.svg"): booster_button(),
        os.path.join(UI, "booster_ring.svg"): booster_ring(),
        os.path.join(UI, "booster_badge.svg"): count_badge("pink"),
        os.path.join(UI, "booster_plus.svg"): plus_disc(60, "green"),
        os.path.join(MAP, "add.svg"): plus_disc(60, "green"),
        os.path.join(MAP, "number_badge.svg"): count_badge("purple"),
        os.path.join(MAP, "slot.svg"): card(160, 160, "#ffa94d", 34),
        os.path.join(MAP, "slot_locked.svg"): slot_locked(),
        os.path.join(MAP, "level_locked.svg"): level_button("grey", padlock=True),
        os.path.join(MAP, "level_opened.svg"): level_button("orange"),
        os.path.join(MAP, "level_current.svg"): level_button("green", rim="#ffe066"),
        os.path.join(MAP, "level_glow.svg"): level_glow(),
        os.path.join(MAP, "dot.svg"): stone(),
        os.path.join(MAP, "icon_gift.svg"): gift_icon(),
        os.path.join(MAP, "icon_logout.svg"): logout_icon(),
        os.path.join(MAP, "target_button.svg"): target_button(),
        os.path.join(MAP, "title_logo.svg"): title_badge(),
        os.path.join(MAP, "title_bg.svg"): title_background(),
    })
    for index in range(len(MAP_BANDS)):
        files[os.path.join(MAP, f"map_bg_{index + 1}.svg")] = map_band(index)
    return files


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    for goals in range(1, 5):
        write(os.path.join(UI, f"target_panel_{goals}.svg"), target_panel(goals))
    for index, theme in enumerate(THEMES):
        write(os.path.join(UI, "backgrounds", f"level_bg_{index + 1}.svg"), background(index, theme))
    for path, text in screen_family().items():
        write(path, text)


if __name__ == "__main__":
    main()
