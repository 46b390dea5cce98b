#!/usr/bin/python3
"""A second opinion on drawing files: each file named (or each *.pln below each folder named)
must be JSON that validates against docs/drawing.schema.json. Exits 0 when all do, 1 when
any does not (each problem printed), 2 when there is no file to check."""
import json
import pathlib
import sys

import jsonschema

SCHEMA = pathlib.Path(__file__).resolve().parents[2] / "docs" / "drawing.schema.json"


def files(arguments):
    for name in arguments:
        path = pathlib.Path(name)
        if path.is_dir():
            yield from sorted(path.rglob("*.pln"))
        else:
            yield path


def main(arguments):
    schema = json.loads(SCHEMA.read_text(encoding="utf-8"))
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    checked = 0
    failed = 0
    for path in files(arguments):
        checked += 1
        try:
            drawing = json.loads(path.read_text(encoding="utf-8"))
        except (OSError, ValueError) as error:
            print(f"{path}: not JSON: {error}")
            failed += 1
            continue
        for error in validator.iter_errors(drawing):
            where = "/".join(str(p) for p in error.absolute_path)
            print(f"{path}: {where}: {error.message}")
            failed += 1
    if checked == 0:
        print("no drawing to check")
        return 2
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
