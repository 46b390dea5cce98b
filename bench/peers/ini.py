# The Python side of bench_ini_functions: reads requests "NAME CALLS" on standard input, does
# that work on the INI file given as the first argument and answers the seconds it took.
#   get  configparser reads the file, then looks up CALLS keys
#   set  configparser reads the file, then sets CALLS keys, writing the whole file durably
#        after each: to a temporary file beside it, flushed with fsync, renamed over the
#        file, and the folder flushed, so that each write survives a crash once answered
# The keys are those of the benchmark: section i % 50, key (i * 7) % 99. Run it with
# Debian's /usr/bin/python3.
import configparser
import os
import sys
import tempfile
import time

path = sys.argv[1]
folder = os.path.dirname(path)


def parser():
    c = configparser.ConfigParser(interpolation=None)
    c.optionxform = str
    c.read(path, encoding="utf-8")
    return c


def get(n):
    c = parser()
    found = 0
    for i in range(n):
        if c.get("Section%d" % (i % 50), "key%d" % ((i * 7) % 99), fallback=None) is not None:
            found += 1
    assert found == n


def set_(n):
    c = parser()
    for i in range(n):
        c.set("Section%d" % (i % 50), "key%d" % ((i * 7) % 99), "new value %d" % i)
        fd, temporary = tempfile.mkstemp(dir=folder, prefix=".ini-")
        with os.fdopen(fd, "w", encoding="utf-8") as out:
            c.write(out)
            out.flush()
            os.fsync(out.fileno())
        os.replace(temporary, path)
        d = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
        os.fsync(d)
        os.close(d)


work = {"get": get, "set": set_}
for line in sys.stdin:
    name, calls = line.split()
    begin = time.perf_counter()
    work[name](int(calls))
    print(time.perf_counter() - begin, flush=True)
