#!/usr/bin/env python3
"""Writes the screen sprites that come in families as SVG files under resources/sprites/ui/:
the in-level target panel for one to four goals (target_panel_N.svg) and the eight level
backgrounds (backgrounds/level_bg_N.svg, one per band of levels).

The look is the toy box of the other screens: soft vertical gradients, rounded toys and
confetti, the purple / orange / pink palette. Backgrounds are 720 x 1280 (the reference
canvas); the middle of each is kept calm, because the board covers it. Re-run after
changing the look; the SVG output is committed.
"""

import math
import os
import random

UI = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "sprites", "ui")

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


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    for goals in range(1, 5):
        write(os.path.join(UI, f"target_panel_{goals}.svg"), target_panel(goals))
    for index, theme in enumerate(THEMES):
        write(os.path.join(UI, "backgrounds", f"level_bg_{index + 1}.svg"), background(index, theme))


if __name__ == "__main__":
    main()
