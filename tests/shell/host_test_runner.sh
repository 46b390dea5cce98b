# ovhost --test as a scripter's CI meets it: one line per failed check with its file and line,
# the closing count, the exit status, JUnit XML that an XML parser reads with the same counts,
# a private configuration for every file, and a file that crashes or stops failing alone.
set -eu
bin="$1"
dir="$OVTEST_TMP"
cd "$dir"
fail() { echo "FAIL: $1"; shift; printf '%s\n' "$@"; exit 1; }

mkdir -p lib
cat > lib/helpers.lsp <<'EOF'
(defun twice (x) (* 2 x))
(defun check-twice (x) (ovhost:check-equal (+ x x) (twice x) "twice, from the helper"))
EOF

# Every check passing, one of them in a loaded file, one in a table of cases.
cat > pass.lsp <<'EOF'
(load "lib/helpers.lsp")
(ovhost:check-equal 2 (VEXT-STR-FIND "b" "abc") "find")
(ovhost:check-near '(1.0 2.0) (list 1.0001 1.9999) 0.001 "points")
(ovhost:check-true (VEXT-STR-EQUAL "a" "A" nil) "equal")
(ovhost:check-nil (VEXT-STR-FIND "z" "abc"))
(setq msg (ovhost:check-error (VEXT-STR-FIND 1 2) "a number"))
(ovhost:check-equal "VEXT-STR-FIND: the function failed" msg "check-error answers the message")
(ovhost:check-prints "bad arguments" (VEXT-STR-FIND "a") "message printed")
(foreach x '(1 2 3) (check-twice x))
EOF

# Each kind of check failing once, then an error that stops the file.
cat > fail.lsp <<'EOF'
(ovhost:check-equal 3 (VEXT-STR-FIND "b" "abc") "find")
(ovhost:check-near 1.0
                   1.5 0.1)
(ovhost:check-true nil "truth")
(ovhost:check-nil 1 "nothing")
(ovhost:check-error (+ 1 2) "no error")
(ovhost:check-prints "hello" (princ "bye") "greeting")
(ovhost:check-equal 1 (car 1) "a call that fails")
(ovhost:check-equal 1 1 "passes")
(car "x")
(ovhost:check-equal 1 2 "never runs")
EOF

# The first file changes the registry, home and scratch folder; the second must see none of it.
cat > first.lsp <<'EOF'
(setq scratch (getenv "OVHOST_TEST_DIR"))
(ovhost:check-true (VEXT-FILE-MKDIR (strcat scratch "/made")) "scratch folder is writable")
(ovhost:check-true (VEXT-REG-PUT "HKEY_CURRENT_USER\\Software\\RunnerTest" "v" "1") "registry")
(setq f (open (strcat (getenv "HOME") "/left.txt") "w"))
(close f)
(ovhost:check-equal "scripted" (ovhost:desktop-driver) "the scripted desktop")
(setq left-over 1)
EOF
cat > second.lsp <<'EOF'
(ovhost:check-nil (VEXT-REG-GET "HKEY_CURRENT_USER\\Software\\RunnerTest" "v") "registry")
(ovhost:check-nil (findfile (strcat (getenv "HOME") "/left.txt")) "home")
(ovhost:check-equal -1 (VEXT-FILE-ATTR (strcat (getenv "OVHOST_TEST_DIR") "/made")) "scratch")
(ovhost:check-nil left-over "LISP variables")
(ovhost:check-equal '("Untitled1.pln") (ovhost:doc-list) "one new document")
EOF

: > empty.lsp
# The process of this file ends by a signal in the middle of it.
cat > crash.lsp <<'EOF'
(ovhost:check-equal 1 1)
(VEXT-SYS-COMMAND (strcat "kill -KILL " (itoa (VEXT-SYS-PROCID))))
EOF

set +e
out=$("$bin/ovhost" --test pass.lsp first.lsp second.lsp 2>&1)
status=$?
set -e
[ $status -eq 0 ] || fail "passing files: status $status" "$out"
[ "$out" = "18 passed, 0 failed" ] || fail "passing files: output" "$out"

set +e
out=$("$bin/ovhost" --test fail.lsp empty.lsp crash.lsp missing.lsp pass.lsp --junit run.xml 2>&1)
status=$?
set -e
[ $status -eq 1 ] || fail "failing files: status $status" "$out"
expected='fail.lsp:1: find: expected 3, got 2
fail.lsp:2: 1.5: expected 1.0 within 0.1, got 1.5
fail.lsp:4: truth: expected a true value, got nil
fail.lsp:5: nothing: expected nil, got 1
fail.lsp:6: no error: expected an error, got 3
fail.lsp:7: greeting: expected the output to hold "hello", it was "bye"
fail.lsp:8: a call that fails: expected 1, but the call failed: bad argument type: consp: 1
fail.lsp:10: error: bad argument type: consp: "x" (the rest of the file did not run)
empty.lsp: no check ran
crash.lsp: the test ended by signal 9 (Killed)
missing.lsp: cannot read the file
11 passed, 11 failed'
[ "$out" = "$expected" ] || fail "failing files: output" "$out"

# The JUnit file, read by Python's XML parser: a suite per file, a case per check.
/usr/bin/python3 - run.xml <<'EOF'
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == "testsuites", root.tag
assert (root.get("tests"), root.get("failures"), root.get("errors")) == ("22", "7", "4"), root.attrib
suites = {s.get("name"): s for s in root.findall("testsuite")}
assert list(suites) == ["fail.lsp", "empty.lsp", "crash.lsp", "missing.lsp", "pass.lsp"], list(suites)
fail = suites["fail.lsp"]
cases = fail.findall("testcase")
assert [c.get("line") for c in cases] == ["1", "2", "4", "5", "6", "7", "8", "9", "10"], cases
assert cases[0].find("failure").get("message") == "expected 3, got 2"
assert cases[7].get("name") == "passes" and len(cases[7]) == 0
assert cases[8].find("error") is not None
assert "bye" in fail.find("system-out").text
helper = [c for c in suites["pass.lsp"].findall("testcase") if c.get("file") == "lib/helpers.lsp"]
assert len(helper) == 3 and helper[0].get("line") == "2", [c.attrib for c in helper]
EOF

# Options that do not go together, and no file at all.
for args in "--test" "--test -e 1 pass.lsp" "--junit x.xml pass.lsp"; do
  set +e
  "$bin/ovhost" $args >/dev/null 2>&1
  status=$?
  set -e
  [ $status -eq 2 ] || fail "ovhost $args: status $status"
done
echo ok
