#!/usr/bin/python3
"""Second opinions on the host's geometry, from a JSON file that a test wrote.

For each spline: the host's points at given parameters against scipy's BSpline (weights
through homogeneous coordinates), and the points VEXT-ENT-CURVEPOINTS answered against the
same halving rules run on scipy's points. For each entity: its extents against the box of
a dense sampling of its geometry, computed here from the entity's own data.

Prints one line per failure and exits 1 when there was any.
"""
import json
import math
import sys

import numpy as np
from scipy.interpolate import BSpline

failures = []


def fail(what):
    failures.append(what)
    print("FAIL " + what)


def nurbs(spline):
    """A function of u giving the spline's point, by scipy on homogeneous coordinates."""
    control = np.array(spline["control"], dtype=float)
    weights = np.array(spline["weights"] or [1.0] * len(control), dtype=float)
    homogeneous = np.column_stack([control * weights[:, None], weights])
    curve = BSpline(np.array(spline["knots"], dtype=float), homogeneous, spline["degree"])

    def at(u):
        h = curve(u)
        return h[..., :3] / h[..., 3:4]

    return at


def dist(a, b):
    return math.sqrt(sum((a[i] - b[i]) ** 2 for i in range(3)))


def off_line(a, b, chord, p):
    ap = [p[i] - a[i] for i in range(3)]
    if chord == 0:
        return math.sqrt(sum(v * v for v in ap))
    ab = [b[i] - a[i] for i in range(3)]
    cross = [ab[1] * ap[2] - ab[2] * ap[1], ab[2] * ap[0] - ab[0] * ap[2], ab[0] * ap[1] - ab[1] * ap[0]]
    return math.sqrt(sum(v * v for v in cross)) / chord


def middle_deviation(a, m, b):
    e, f, g = dist(a, m), dist(a, b), dist(m, b)
    if f == 0:
        return e
    try:
        return e * math.sin(math.acos((f * f + e * e - g * g) / (2 * e * f)))
    except (ValueError, ZeroDivisionError):
        return math.nan


def halving(at, a, b, start, end, tolerance):
    """The points of the halving: the middle's law-of-cosines deviation against the
    tolerance (never below 1e-7 of the curve's size), else the thirds' distance from the
    chord against the larger of that and 1e-9 of the chord."""
    def point(u):
        return end if u == b else list(at(u))

    eighths = [point(a + (b - a) * (k / 8.0)) if k < 8 else point(b) for k in range(9)]
    size = dist([min(p[i] for p in eighths) for i in range(3)],
                [max(p[i] for p in eighths) for i in range(3)])
    limit = max(tolerance, 1e-7 * size)
    out = [start]

    def run(pa, A, pb, B, depth):
        if depth >= 64:
            out.append(B)
            return
        pm = (pa + pb) * 0.5
        M = point(pm)
        split = middle_deviation(A, M, B) > limit
        if not split:
            chord = dist(A, B)
            for pt in (pa + (pb - pa) / 3, pa + 2 * (pb - pa) / 3):
                if off_line(A, B, chord, point(pt)) > max(limit, 1e-9 * chord):
                    split = True
                    break
        if split:
            run(pa, A, pm, M, depth + 1)
            run(pm, M, pb, B, depth + 1)
        else:
            out.append(B)

    run(a, start, b, end, 0)
    return out


def check_spline(k, s):
    at = nurbs(s)
    scale = max(1.0, float(np.abs(np.array(s["control"])).max()))
    ours = np.array(s["points"])
    theirs = at(np.array(s["params"]))
    err = float(np.abs(ours - theirs).max())
    if err > 1e-12 * scale:
        fail("spline %d (degree %d): points differ from scipy's by %g" % (k, s["degree"], err))
    p, n = s["degree"], len(s["control"])
    a, b = s["knots"][p], s["knots"][n]
    start, end = list(at(a)), list(at(b))
    if dist(start, end) <= 1e-10 * dist(np.min(s["control"], 0), np.max(s["control"], 0)):
        end = start
    want = halving(at, a, b, start, end, s["tolerance"])
    got = s["curvepoints"]
    if len(got) != len(want):
        fail("spline %d (degree %d): %d curve points, the halving on scipy's points gives %d"
             % (k, p, len(got), len(want)))
        return
    err = max(dist(g, w) for g, w in zip(got, want))
    if err > 1e-11 * scale:
        fail("spline %d (degree %d): curve points differ by %g" % (k, p, err))


SAMPLES = 200001


def sample(e):
    """Dense points of an entity, from its own data."""
    kind = e["type"]
    if kind == "LINE":
        return np.array([e["start"], e["end"]])
    if kind == "POINT":
        return np.array([e["position"]])
    if kind in ("CIRCLE", "ARC"):
        if kind == "CIRCLE":
            angles = np.linspace(0, 2 * math.pi, SAMPLES)
        else:
            sweep = (e["end_angle"] - e["start_angle"]) % (2 * math.pi) or 2 * math.pi
            angles = e["start_angle"] + np.linspace(0, sweep, SAMPLES)
        c, r = e["center"], e["radius"]
        return np.column_stack([c[0] + r * np.cos(angles), c[1] + r * np.sin(angles),
                                np.full(SAMPLES, c[2])])
    if kind == "ELLIPSE":
        c, major, ratio = np.array(e["center"]), np.array(e["major"]), e["ratio"]
        across = np.cross([0, 0, 1], major)
        minor = across / np.linalg.norm(across) * np.linalg.norm(major) * ratio
        sweep = (e["end_param"] - e["start_param"]) % (2 * math.pi) or 2 * math.pi
        t = e["start_param"] + np.linspace(0, sweep, SAMPLES)
        return c + np.outer(np.cos(t), major) + np.outer(np.sin(t), minor)
    if kind == "POLYLINE":
        vs = e["vertices"]
        n = len(vs)
        segments = n if e["closed"] and n >= 2 else n - 1
        pts = [[vs[0][0], vs[0][1]]]
        for i in range(segments):
            (x0, y0, bulge), (x1, y1, _) = vs[i], vs[(i + 1) % n]
            if bulge == 0:
                pts.append([x1, y1])
                continue
            # The circle through both ends whose arc turns by 4 atan(bulge).
            theta = 4 * math.atan(bulge)
            chord = math.hypot(x1 - x0, y1 - y0)
            off = chord / 2 * (1 - bulge * bulge) / (2 * bulge)
            cx = (x0 + x1) / 2 - (y1 - y0) / chord * off
            cy = (y0 + y1) / 2 + (x1 - x0) / chord * off
            a0 = math.atan2(y0 - cy, x0 - cx)
            r = math.hypot(x0 - cx, y0 - cy)
            for t in np.linspace(0, 1, SAMPLES // 4)[1:]:
                pts.append([cx + r * math.cos(a0 + theta * t), cy + r * math.sin(a0 + theta * t)])
        pts = np.array(pts)
        return np.column_stack([pts, np.full(len(pts), e["elevation"])])
    if kind == "SPLINE":
        p, n = e["degree"], len(e["control"])
        return nurbs(e)(np.linspace(e["knots"][p], e["knots"][n], SAMPLES))
    if kind == "TEXT":
        # Each character a cell 0.6 of the height wide, the height tall, along the rotation.
        w = len(e["text"]) * 0.6 * e["height"]
        h, rot, p = e["height"], e["rotation"], np.array(e["position"])
        d, up = np.array([math.cos(rot), math.sin(rot), 0]), np.array([-math.sin(rot), math.cos(rot), 0])
        return np.array([p, p + d * w, p + d * w + up * h, p + up * h])
    raise ValueError(kind)


def check_extents(k, e):
    pts = sample(e)
    lo, hi = pts.min(0), pts.max(0)
    box_lo, box_hi = np.array(e["box"][0]), np.array(e["box"][1])
    scale = max(1.0, float(np.abs(pts).max()))
    # The box holds every sample, and passes the samples by no more than their spacing.
    if (box_lo > lo + 1e-9 * scale).any() or (box_hi < hi - 1e-9 * scale).any():
        fail("%s %d: box %s %s misses samples of %s %s" % (e["type"], k, box_lo, box_hi, lo, hi))
    if (box_lo < lo - 1e-6 * scale).any() or (box_hi > hi + 1e-6 * scale).any():
        fail("%s %d: box %s %s is larger than the samples' %s %s" % (e["type"], k, box_lo, box_hi, lo, hi))


def main():
    with open(sys.argv[1]) as f:
        data = json.load(f)
    for k, s in enumerate(data.get("splines", [])):
        check_spline(k, s)
    for k, e in enumerate(data.get("entities", [])):
        check_extents(k, e)
    print("%d splines, %d entities, %d failures" % (len(data.get("splines", [])),
                                                   len(data.get("entities", [])), len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
