#!/usr/bin/python3
"""SVG pictures of a drawing, rendered by rsvg-convert: the pixels at known points of each
entity's geometry are drawn, and those away from every entity are blank. The drawing has
every kind of entity; a second picture, of the previous selection set by the SVGOUT
command, holds only the set's entities.

usage: svg_check.py BIN_DIR
"""
import math
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

from PIL import Image

BIN = sys.argv[1]
WORK = os.environ.get("OVTEST_TMP", "/tmp")

SCRIPT = r"""
(entmake '((0 . "LINE") (8 . "WALLS") (10 0 0) (11 10 0)))
(entmake '((0 . "CIRCLE") (8 . "WALLS") (62 . 1) (10 5 5) (40 . 2.0)))
(entmake '((0 . "ARC") (8 . "DOORS") (10 10 10) (40 . 3.0) (50 . 0.0) (51 . 1.5707963267948966)))
(entmake '((0 . "POLYLINE") (70 . 1) (10 12 0) (42 . 0.5) (10 16 0) (10 16 4) (42 . -1.0) (10 12 4)))
(entmake '((0 . "ELLIPSE") (10 5 15) (11 4 1 0) (40 . 0.4)))
(entmake '((0 . "ELLIPSE") (10 15 15) (11 0 3 0) (40 . 0.5) (41 . 0.5) (42 . 4.0)))
(entmake '((0 . "SPLINE") (71 . 3) (40 . 0) (40 . 0) (40 . 0) (40 . 0) (40 . 1) (40 . 1) (40 . 1)
           (40 . 1) (10 0 8 0) (10 2 12 0) (10 4 4 0) (10 6 8 0)))
(entmake '((0 . "POINT") (10 18 18 0)))
(entmake '((0 . "TEXT") (10 0 -6) (40 . 2.0) (1 . "Hall <&>") (50 . 0.0)))
(ovhost:svgout "%(work)s/all.svg")
(ssget "X" '((8 . "WALLS")))
(command "SVGOUT" "%(work)s/walls.svg" "Previous")
""" % {"work": WORK}


def on_ellipse(c, major, ratio, t):
    minor = (-major[1] * ratio, major[0] * ratio)
    return (c[0] + major[0] * math.cos(t) + minor[0] * math.sin(t),
            c[1] + major[1] * math.cos(t) + minor[1] * math.sin(t))


def bezier(ps, t):
    u = 1 - t
    w = (u ** 3, 3 * u * u * t, 3 * u * t * t, t ** 3)
    return (sum(w[i] * ps[i][0] for i in range(4)), sum(w[i] * ps[i][1] for i in range(4)))


# Points on each entity, in drawing units.
DRAWN = {
    "line": (7.5, 0),
    "circle": (5 + 2 * math.cos(1), 5 + 2 * math.sin(1)),
    "arc": (10 + 3 * math.cos(0.7), 10 + 3 * math.sin(0.7)),
    # The bulge 0.5 arc from (12,0) to (16,0), counter-clockwise: its middle lies below the
    # chord by half the chord times the bulge.
    "bulge": (14, -1),
    "closing side": (12, 2),
    "clockwise half circle": (14, 2),
    "whole ellipse": on_ellipse((5, 15), (4, 1), 0.4, 2.0),
    "elliptical arc": on_ellipse((15, 15), (0, 3), 0.5, 2.0),
    "spline": bezier([(0, 8), (2, 12), (4, 4), (6, 8)], 0.3),
    "point": (18, 18),
}
# Points away from every entity.
BLANK = {
    "circle's centre": (5, 5),
    "inside the whole ellipse": (5, 15),
    "the bulge's other side": (14, 1),
    "the arc's centre": (10, 10),
    "between the pictures": (9, 7),
}
WALLS_DRAWN = ("line", "circle")


class Picture:
    def __init__(self, name):
        svg = os.path.join(WORK, name + ".svg")
        png = os.path.join(WORK, name + ".png")
        root = ET.parse(svg).getroot()
        self.groups = [g.get("data-layer") for g in root if g.tag.endswith("g")]
        self.vx, self.vy, self.vw, self.vh = map(float, root.get("viewBox").split())
        self.w, self.h = float(root.get("width")), float(root.get("height"))
        subprocess.run(["rsvg-convert", svg, "-o", png], check=True)
        self.image = Image.open(png).convert("RGBA")

    def pixel(self, p):
        return ((p[0] - self.vx) * self.w / self.vw, (-p[1] - self.vy) * self.h / self.vh)

    def ink(self, p, reach):
        """The most opaque pixel within reach pixels of a drawing point."""
        px, py = self.pixel(p)
        best = 0
        for dx in range(-reach, reach + 1):
            for dy in range(-reach, reach + 1):
                x, y = int(round(px)) + dx, int(round(py)) + dy
                if 0 <= x < self.image.width and 0 <= y < self.image.height:
                    best = max(best, self.image.getpixel((x, y))[3])
        return best


def main():
    script = os.path.join(WORK, "pictures.lsp")
    with open(script, "w") as f:
        f.write(SCRIPT)
    subprocess.run([os.path.join(BIN, "ovhost"), "-q", script], check=True)
    failures = []
    every = Picture("all")
    if every.groups != ["0", "WALLS", "DOORS"]:
        failures.append("layer groups %s" % every.groups)
    for name, p in DRAWN.items():
        if every.ink(p, 2) < 64:
            failures.append("nothing drawn at the %s %s" % (name, p))
    for name, p in BLANK.items():
        if every.ink(p, 3) != 0:
            failures.append("something drawn at the %s %s" % (name, p))
    # The text: ink inside its box (8 cells of 1.2 by 2), none just above it.
    if max(every.ink((x * 0.5, -5.2), 1) for x in range(1, 19)) < 64:
        failures.append("no text drawn")
    if max(every.ink((x * 0.5, -3.2), 1) for x in range(1, 19)) != 0:
        failures.append("text drawn above its box")
    walls = Picture("walls")
    if walls.groups != ["WALLS"]:
        failures.append("selection set's groups %s" % walls.groups)
    for name, p in DRAWN.items():
        ink = walls.ink(p, 2)
        if (name in WALLS_DRAWN) != (ink >= 64):
            failures.append("selection set: the %s is %s" % (name, "drawn" if ink else "missing"))
    for f in failures:
        print("FAIL " + f)
    print("%d failures" % len(failures))
    sys.exit(1 if failures else 0)


main()
