"""Makes a module's help file from its reference pages: for every section "## NAME" of a
function, the call form (the first indented line after the heading) and the summary (the
paragraph after the call form), one line each, "NAME<tab>call form<tab>summary".

    help_from_reference.py OUTPUT PAGE.md...
"""
import re
import sys


def sections(text):
    name = None
    lines = []
    for line in text.splitlines():
        heading = re.match(r"^## (VEXT-[A-Z0-9-]+)\s*$", line)
        if heading or line.startswith("# ") or line.startswith("## "):
            if name:
                yield name, lines
            name = heading.group(1) if heading else None
            lines = []
        elif name:
            lines.append(line)
    if name:
        yield name, lines


def entry(name, lines):
    call = None
    summary = []
    for line in lines:
        if call is None:
            if line.startswith("    ") and line.strip():
                call = line.strip()
            continue
        if not line.strip():
            if summary:
                break
            continue
        if line.startswith("    "):
            continue
        summary.append(line.strip())
    if call is None or not summary:
        raise SystemExit(f"{name}: a section needs its call form and a summary")
    text = re.sub(r"`([^`]*)`", r"\1", " ".join(summary))
    return f"{name}\t{call}\t{text}"


def main():
    out, pages = sys.argv[1], sys.argv[2:]
    entries = {}
    for page in pages:
        with open(page, encoding="utf-8") as f:
            for name, lines in sections(f.read()):
                entries[name] = entry(name, lines)
    with open(out, "w", encoding="utf-8") as f:
        for name in sorted(entries):
            f.write(entries[name] + "\n")


main()
