#!/usr/bin/python3
"""Another program's drawing, written from docs/drawing.schema.json's description alone.

  write_drawing.py write PATH          writes a drawing with every entity kind, an entity of
                                       a type no host models, members no host knows, and the
                                       dictionary ZRV_VARIABLES with records
  write_drawing.py compare FIRST SAVED exits 0 when SAVED holds everything FIRST holds, with
                                       the same values (members may be added, none lost)
"""
import json
import math
import sys

DRAWING = {
    "format": "ovhost-drawing",
    "version": 1,
    "header": {"LUNITS": 2, "LUPREC": 3, "ANGBASE": 0.5, "UCSORG": [1, 2, 3],
               "WRITTEN_BY": "write_drawing.py"},
    "layers": [
        {"name": "0", "color": 7},
        {"name": "Walls", "color": 1, "linetype": "DASHED", "frozen": True},
    ],
    "entities": [
        {"type": "LINE", "handle": "A0", "layer": "Walls", "color": 3,
         "start": [0, 0], "end": [10.5, 20.25, 1]},
        {"type": "CIRCLE", "handle": "A1", "center": [5, 5, 0], "radius": 2.5},
        {"type": "ARC", "handle": "A2", "center": [1, 1], "radius": 4,
         "startAngle": 0.25, "endAngle": math.pi},
        {"type": "POLYLINE", "handle": "A3", "closed": True, "elevation": 1.5,
         "vertices": [[0, 0, 0.5], [4, 0], [4, 3, -1]]},
        {"type": "ELLIPSE", "handle": "A4", "center": [0, 0, 0], "majorAxis": [3, 0, 0],
         "ratio": 0.5, "startParam": 0, "endParam": math.pi},
        {"type": "SPLINE", "handle": "A5", "degree": 2, "rational": True,
         "knots": [0, 0, 0, 1, 1, 1], "weights": [1, 0.5, 1],
         "controlPoints": [[0, 0, 0], [1, 2, 0], [2, 0, 0]], "fitPoints": []},
        {"type": "POINT", "handle": "A6", "position": [7, 8, 9]},
        {"type": "TEXT", "handle": "A7", "position": [1, 1], "height": 0.25,
         "text": "Grundriß — Plan", "rotation": 0.1, "style": "Notes"},
        {"type": "HATCH", "handle": "A8", "layer": "Walls", "pattern": "ANSI31",
         "boundary": [[0, 0], [4, 0], [4, 3]], "scale": 2},
    ],
    "objects": {
        "type": "DICTIONARY", "handle": "1",
        "entries": {
            "ZRV_VARIABLES": {
                "type": "DICTIONARY", "handle": "B0",
                "entries": {
                    "TOL": {"type": "XRECORD", "handle": "B1", "items": [[70, 5]]},
                    "SCALE": {"type": "XRECORD", "handle": "B2", "items": [[40, 0.125]]},
                    "OWNER": {"type": "XRECORD", "handle": "B3", "items": [[1, "Ann"]]},
                },
            },
            "PLOTSETTINGS": {"type": "PLOTSETTINGS", "handle": "B4", "paper": "A3"},
        },
    },
    "generator": {"name": "write_drawing.py", "schema": "drawing.schema.json"},
}


def same(a, b):
    if isinstance(a, bool) or isinstance(b, bool):
        return a is b
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return float(a) == float(b)
    return a == b


def point(value):
    return [float(c) for c in value] + [0.0] * (3 - len(value))


def holds(first, saved, where):
    """Everything first holds is in saved; a point may gain its z, a vertex its bulge."""
    problems = []
    if isinstance(first, dict):
        if not isinstance(saved, dict):
            return [f"{where}: expected an object"]
        for key, value in first.items():
            if key not in saved:
                problems.append(f"{where}.{key}: lost")
            else:
                problems += holds(value, saved[key], f"{where}.{key}")
    elif isinstance(first, list):
        numbers = all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in first)
        if numbers and isinstance(saved, list) and len(first) in (2, 3) and len(saved) == 3:
            if point(first) != point(saved):
                problems.append(f"{where}: {first} became {saved}")
        elif not isinstance(saved, list) or len(first) != len(saved):
            problems.append(f"{where}: {first} became {saved}")
        else:
            for i, (a, b) in enumerate(zip(first, saved)):
                problems += holds(a, b, f"{where}[{i}]")
    elif not same(first, saved):
        problems.append(f"{where}: {first!r} became {saved!r}")
    return problems


def main(arguments):
    if len(arguments) == 2 and arguments[0] == "write":
        with open(arguments[1], "w", encoding="utf-8") as out:
            json.dump(DRAWING, out, indent=1, ensure_ascii=False)
        return 0
    if len(arguments) == 3 and arguments[0] == "compare":
        with open(arguments[1], encoding="utf-8") as f:
            first = json.load(f)
        with open(arguments[2], encoding="utf-8") as f:
            saved = json.load(f)
        problems = holds(first, saved, "drawing")
        for p in problems:
            print(p)
        return 1 if problems else 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
