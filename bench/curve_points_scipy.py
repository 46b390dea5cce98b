#!/usr/bin/python3
"""scipy's side of bench/curve_points.cpp: the seconds that BSpline takes to evaluate N
points of the circle (as a rational quadratic spline) and of the degree-3 spline of 100
control points, weights through homogeneous coordinates, one line per round and curve.

usage: curve_points_scipy.py ROUNDS N_CIRCLE N_SPLINE
"""
import sys
import time

import numpy as np
from scipy.interpolate import BSpline

rounds, n_circle, n_spline = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])

# The unit circle: nine control points, corners weighted 1/sqrt(2).
w = np.sqrt(0.5)
ctrl = np.array([[1, 0], [1, 1], [0, 1], [-1, 1], [-1, 0], [-1, -1], [0, -1], [1, -1], [1, 0]], float)
weights = np.array([1, w, 1, w, 1, w, 1, w, 1])
circle = (np.array([0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4], float) * np.pi / 2,
          np.column_stack([ctrl * weights[:, None], np.zeros(9), weights]), 2)

# The same control points as the C++ side.
seed = 12345
points = []
for i in range(100):
    seed = (seed * 1664525 + 1013904223) % 2**32
    y = 10 * ((seed >> 8) / float(1 << 24)) - 5
    seed = (seed * 1664525 + 1013904223) % 2**32
    z = 2 * ((seed >> 8) / float(1 << 24)) - 1
    points.append([i * 1.0, y, z])
spline = (np.array([0] * 4 + list(range(1, 97)) + [97] * 4, float),
          np.column_stack([np.array(points), np.ones(100)]), 3)


def seconds(curve, n):
    t, c, k = curve
    b = BSpline(t, c, k)
    u = np.linspace(t[k], t[-k - 1], n)
    calls = max(1, 400000 // n)
    begin = time.perf_counter()
    for _ in range(calls):
        h = b(u)
        h[:, :3] / h[:, 3:4]
    return (time.perf_counter() - begin) / calls


for curve, n in ((circle, n_circle), (spline, n_spline)):
    for _ in range(rounds):
        print(seconds(curve, n))
