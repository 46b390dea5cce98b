#!/bin/sh
# Pictures of a drawing as SVG, rendered to pixels and checked at known points.
exec /usr/bin/python3 "$(dirname "$0")/../tools/svg_check.py" "$1"
