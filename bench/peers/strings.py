# The Python side of bench_str_functions: reads requests "NAME CALLS" on standard input,
# runs that many calls of the named work and answers the seconds they took.
#   replace  str.replace("e", "E") on the text of the file given as the first argument
#   resub    re.sub("e", "E", ...) on the same text
#   collate  PyICU's compare of the two words given as the second and third arguments,
#            with the en_US collator
# Run it with Debian's /usr/bin/python3, which has PyICU (python3-icu).
import re
import sys
import time

import icu

text = open(sys.argv[1], encoding="utf-8").read()
first, second = sys.argv[2], sys.argv[3]
collator = icu.Collator.createInstance(icu.Locale("en_US"))
pattern = re.compile("e")


def replace(n):
    for _ in range(n):
        text.replace("e", "E")


def resub(n):
    for _ in range(n):
        pattern.sub("E", text)


def collate(n):
    compare = collator.compare
    for _ in range(n):
        compare(first, second)


work = {"replace": replace, "resub": resub, "collate": collate}
for line in sys.stdin:
    name, calls = line.split()
    begin = time.perf_counter()
    work[name](int(calls))
    print(time.perf_counter() - begin, flush=True)
