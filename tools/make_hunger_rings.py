#!/usr/bin/env python3
"""Writes the hunger rings of content/art/fish: ring_01.svg .. ring_13.svg.

A hungry fish has 13 hours between hunger (5 h after its meal) and death (18 h). Its ring has
one segment per hour; ring_NN shows NN segments lit, clockwise from the top, the rest as a dim
track, so the shape tells the time left and not only the colour. The colour moves from green
through amber to coral in the last three hours.
Run from the repository root: python3 tools/make_hunger_rings.py
"""
import math
import os

STEPS = 13
R = 27.0        # ring radius in the 64 x 64 picture
WIDTH = 6.5     # stroke width
GAP = 5.0       # degrees between segments


def point(deg):
    a = math.radians(deg - 90)  # 0 degrees at the top, clockwise
    return 32 + R * math.cos(a), 32 + R * math.sin(a)


def arc(start, end):
    x0, y0 = point(start)
    x1, y1 = point(end)
    large = 1 if end - start > 180 else 0
    return f"M {x0:.2f},{y0:.2f} A {R},{R} 0 {large} 1 {x1:.2f},{y1:.2f}"


def colour(lit):
    if lit <= 3:
        return "#ff6b5a", "#8c2418"
    if lit <= 6:
        return "#ffc247", "#8a5a0c"
    return "#62d98f", "#13603a"


def ring(lit):
    fill, edge = colour(lit)
    seg = 360.0 / STEPS
    parts = [f'<circle cx="32" cy="32" r="{R + WIDTH / 2 + 1.5:.2f}" fill="#05202b" fill-opacity="0.28"/>']
    for i in range(STEPS):
        d = arc(i * seg + GAP / 2, (i + 1) * seg - GAP / 2)
        if i < lit:
            parts.append(f'<path d="{d}" fill="none" stroke="{edge}" stroke-width="{WIDTH + 2.5}" stroke-linecap="round"/>')
            parts.append(f'<path d="{d}" fill="none" stroke="{fill}" stroke-width="{WIDTH}" stroke-linecap="round"/>')
        else:
            parts.append(f'<path d="{d}" fill="none" stroke="#ffffff" stroke-opacity="0.28" stroke-width="{WIDTH - 2}" stroke-linecap="round"/>')
    body = "\n".join(parts)
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">\n{body}\n</svg>\n'


def main():
    out = os.path.join("content", "art", "fish")
    for lit in range(1, STEPS + 1):
        with open(os.path.join(out, f"ring_{lit:02d}.svg"), "w") as f:
            f.write(ring(lit))


if __name__ == "__main__":
    main()
