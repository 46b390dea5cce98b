"""Runs the examples of a reference page and compares what ovhost prints with the page.

    check_reference.py OVHOST PAGE.md          run one page's examples
    check_reference.py --sections TABLE OVHOST PAGES
                                               every function of the table has one section,
                                               and a section says "not built yet" exactly
                                               when a call of the function says so

An example is a fenced block marked "ovhost": a session at the prompt as the page shows it,
each line typed after "Command: " (a form that goes on is continued after "(_> "), followed
by what ovhost printed. All blocks of a page run in one session, in order, in a new scratch
folder that is the current folder (the pages call it Z:\\work); ovhost reads the typed lines
from its standard input, so it echoes the prompt and each line as the page shows them.
"""
import os
import re
import subprocess
import sys
import tempfile

SECTION_PARTS = ["**Answers", "**Bad argument list", "**Last error"]


def blocks(page):
    """The example blocks of a page: lists of (line number, text)."""
    found = []
    current = None
    with open(page, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if current is None:
                if line.strip() == "```ovhost":
                    current = []
            elif line.strip() == "```":
                found.append(current)
                current = None
            else:
                current.append((number, line))
    if current is not None:
        sys.exit(f"{page}: an example block is not closed")
    return found


def typed(block):
    lines = []
    for _, text in block:
        if text.startswith("Command: "):
            lines.append(text[len("Command: "):])
        elif text.startswith("(_> "):
            lines.append(text[len("(_> "):])
    return lines


def run_page(ovhost, page):
    examples = blocks(page)
    if not examples:
        print(f"{page}: no examples")
        return 0
    expected = [line for block in examples for line in block]
    stdin = "".join(line + "\n" for block in examples for line in typed(block))
    with tempfile.TemporaryDirectory(dir=os.environ.get("OVTEST_TMP")) as scratch:
        work = os.path.join(scratch, "work")
        os.mkdir(work)
        # Z:\work on the page is the scratch folder, in what is typed (a LISP string, its
        # backslashes doubled) and in what is printed (printed as typed, or as princ shows it).
        drive = "Z:" + work.replace("/", "\\")
        stdin = stdin.replace("Z:\\\\work", drive.replace("\\", "\\\\"))
        env = dict(os.environ, OVWIN_DESKTOP="scripted")
        done = subprocess.run([ovhost], input=stdin, capture_output=True, text=True, cwd=work,
                              env=env, timeout=120)
    out = done.stdout
    out = out.replace(drive.replace("\\", "\\\\"), "Z:\\\\work")
    out = out.replace(drive, "Z:\\work").replace(work, "/work")
    got = out.split("\n")
    # The session ends at the end of its input: the last prompt, then a line break.
    if got[-2:] == ["Command: ", ""]:
        got = got[:-2]
    for i, (number, text) in enumerate(expected):
        actual = got[i] if i < len(got) else "(nothing)"
        if actual != text:
            print(f"{page}:{number}: the page shows\n    {text}\nbut ovhost printed\n    {actual}")
            print("---- ovhost printed:\n" + out)
            return 1
    if len(got) > len(expected):
        print(f"{page}: ovhost printed more than the page shows:\n" + "\n".join(got[len(expected):]))
        return 1
    if done.returncode != 0 or done.stderr:
        print(f"{page}: ovhost ended with status {done.returncode}: {done.stderr}")
        return 1
    print(f"{page}: {len(examples)} examples, {len(expected)} lines as shown")
    return 0


def unbuilt(ovhost, names):
    """The functions whose call says that they are not available yet."""
    stdin = "".join(f"({name})\n" for name in names)
    with tempfile.TemporaryDirectory(dir=os.environ.get("OVTEST_TMP")) as scratch:
        env = dict(os.environ, OVWIN_DESKTOP="scripted")
        done = subprocess.run([ovhost], input=stdin, capture_output=True, text=True,
                              cwd=scratch, env=env, timeout=120)
    said = {}
    current = None
    for line in done.stdout.split("\n"):
        call = re.match(r"^Command: \((VEXT-[A-Z-]+)\)$", line)
        if call:
            current = call.group(1)
            said[current] = ""
        elif current:
            said[current] += line + "\n"
    return {name for name, text in said.items() if f"{name}: not available yet" in text}


def check_architecture(table, names, missing):
    """The contributors' guide has a row for each function with its code, its handler, the
    file that defines the handler and its state."""
    top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(table))))
    with open(table, encoding="utf-8") as f:
        handlers = dict(re.findall(r'\{u"(VEXT-[A-Z-]+)", guarded<(\w+)>\}', f.read()))
    guide = os.path.join(top, "docs", "architecture.md")
    rows = {}
    with open(guide, encoding="utf-8") as f:
        for line in f:
            row = re.match(r"^\| (\d+) \| `(VEXT-[A-Z-]+)` \| `(\w+)` \| `([^`]+)` \| .* \| "
                           r"(built|not built yet) \|$", line.strip())
            if row:
                rows[row.group(2)] = row.groups()
    problems = []
    for code, name in enumerate(names):
        if name not in rows:
            problems.append(f"docs/architecture.md: no row for {name}")
            continue
        number, _, handler, path, state = rows[name]
        if int(number) != code:
            problems.append(f"docs/architecture.md: {name} has the code {code}, not {number}")
        if handler != handlers[name]:
            problems.append(f"docs/architecture.md: {name}'s handler is {handlers[name]}")
        try:
            with open(os.path.join(top, path), encoding="utf-8") as f:
                defined = re.search(rf"^int {handler}\(\)", f.read(), re.M)
        except OSError:
            defined = None
        if not defined:
            problems.append(f"docs/architecture.md: {path} does not define {handler} ({name})")
        if (state == "built") != (name not in missing):
            problems.append(f"docs/architecture.md: {name} is not '{state}'")
    return problems


def check_sections(table, ovhost, pages):
    """Every function of the module's table has one section, with its parts."""
    with open(table, encoding="utf-8") as f:
        names = re.findall(r'\{u"(VEXT-[A-Z-]+)"', f.read())
    seen = {}
    marked = set()
    problems = []
    for page in pages:
        with open(page, encoding="utf-8") as f:
            text = f.read()
        parts = re.split(r"^## ", text, flags=re.M)
        for part in parts[1:]:
            name = part.split("\n", 1)[0].strip()
            if not name.startswith("VEXT-"):
                continue
            if name in seen:
                problems.append(f"{name}: on {seen[name]} and on {page}")
            seen[name] = page
            if "not built yet" in part.lower():
                marked.add(name)
                continue
            for needed in SECTION_PARTS:
                if needed not in part:
                    problems.append(f"{page}: {name} has no {needed}")
    for name in names:
        if name not in seen:
            problems.append(f"{name}: no page has a section for it")
    for name in seen:
        if name not in names:
            problems.append(f"{name}: the module has no such function")
    missing = unbuilt(ovhost, names)
    for name in sorted(marked - missing):
        problems.append(f"{name}: its page says it is not built yet, but a call of it works")
    for name in sorted(missing - marked):
        problems.append(f"{name}: a call says it is not available yet, but its page describes it")
    problems += check_architecture(table, names, missing)
    for p in problems:
        print(p)
    if not problems:
        print(f"{len(names)} functions, each with its section and its row in the guide")
    return 1 if problems or len(names) != 50 else 0


def main():
    if sys.argv[1] == "--sections":
        return check_sections(sys.argv[2], os.path.abspath(sys.argv[3]), sys.argv[4:])
    return run_page(os.path.abspath(sys.argv[1]), sys.argv[2])


sys.exit(main())
