# Switching documents from a script: ovhost:doc-activate leaves the running script in its own
# document and gives the next input to the one it names, also when the script then fails or
# asks from inside another document's LISP.
set -eu
bin="$1"
ovhost() { "$bin/ovhost" --no-default-modules -q "$@"; }

fail() { echo "FAIL $1"; exit 1; }
# name, input lines, expected output (the values printed, one a line)
expect() {
  out=$(printf '%s\n' "$2" | ovhost 2>&1)
  [ "$out" = "$3" ] || fail "$1: expected [$3], got [$out]"
}

expect "the script stays, the next input goes to the named document" \
'(ovhost:doc-open "B.pln")
(progn (ovhost:doc-activate "B.pln") (list (ovhost:doc-active) (getvar "DRAWINGNAME")))
(list (ovhost:doc-active) (getvar "DRAWINGNAME"))' \
'"B.pln"
("Untitled1.pln" "Untitled1.pln")
("B.pln" "B.pln")'

expect "a script that fails after the switch" \
'(ovhost:doc-open "B.pln")
(progn (ovhost:doc-activate "B.pln") (car 1))
(getvar "DRAWINGNAME")' \
'"B.pln"
; error: bad argument type: consp: 1
"B.pln"'

expect "asked from another document's LISP; the last request holds" \
'(ovhost:doc-open "B.pln")
(ovhost:doc-open "C.pln")
(progn (ovhost:doc-activate "C.pln") (ovhost:doc-eval "C.pln" "(ovhost:doc-activate \"B.pln\")"))
(getvar "DRAWINGNAME")' \
'"B.pln"
"C.pln"
T
"B.pln"'

expect "no such document: nil, nothing changes" \
'(ovhost:doc-activate "none.pln")
(getvar "DRAWINGNAME")' \
'nil
"Untitled1.pln"'
echo ok
