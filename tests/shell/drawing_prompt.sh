# Drawings at the host's prompt and on its command line: commands typed as words read their
# inputs from the rest of the line and the following lines, --open and --profile.
set -eu
bin="$1"
dir="$OVTEST_TMP/prompt"
mkdir -p "$dir"
ovhost() { "$bin/ovhost" --no-default-modules "$@"; }

fail() { echo "FAIL $1"; exit 1; }
holds() {  # name, text, expected part
  case "$2" in
    *"$3"*) ;;
    *) fail "$1: expected '$3' in: $2" ;;
  esac
}

# SAVEAS with its name on the same line, then SAVE: the file and its backup.
out=$(printf '(entmake (quote ((0 . "POINT") (10 1 2))))\nSAVEAS %s/a.pln\nSAVE\n' "$dir" | ovhost)
[ -f "$dir/a.pln" ] || fail "SAVEAS at the prompt: $out"
[ -f "$dir/a.bak" ] || fail "SAVE at the prompt keeps a backup: $out"

# SAVE of a drawing without a file asks for its name on the next line.
out=$(printf 'SAVE\n%s/b\n(getvar "DRAWINGNAME")\n' "$dir" | ovhost)
holds "SAVE asks" "$out" "Save drawing as <Untitled1.pln>: "
holds "the document takes the name" "$out" '"b.pln"'
[ -f "$dir/b.pln" ] || fail "SAVE saved under the typed name"

# No answer at all: the command is cancelled and nothing is written.
out=$(printf 'SAVEAS\n' | ovhost)
holds "cancelled" "$out" "*Cancel*"

# A LISP command run as a word is named in CMDNAMES while it runs, and in CMDNAMES only.
out=$(printf '(defun c:showme () (princ (strcat "[" (getvar "CMDNAMES") "|" (getvar "CPROFILE") "]")) (princ))\nshowme\n(getvar "CMDNAMES")\n' | ovhost)
holds "CMDNAMES in the command" "$out" "[SHOWME|Default]"
holds "CMDNAMES after it" "$out" '""'
out=$(printf 'NOSUCH\n' | ovhost)
holds "unknown command" "$out" 'Unknown command "NOSUCH".'

# OPEN at the prompt: the opened drawing gets the next input.
out=$(printf 'OPEN %s/a.pln\n(list (getvar "DRAWINGNAME") (cdr (assoc 10 (entget (entlast)))))\n' "$dir" | ovhost)
holds "OPEN at the prompt" "$out" '("a.pln" (1.0 2.0 0.0))'

# --open: the drawing is the first document.
out=$(ovhost --open "$dir/a.pln" -e '(getvar "DRAWINGNAME")')
holds "--open" "$out" '"a.pln"'
set +e
out=$(ovhost --open "$dir/missing.pln" -e 1 2>&1)
status=$?
set -e
[ $status -eq 2 ] || fail "--open of a missing file: status $status"
holds "--open says why" "$out" "missing.pln"

# --profile switches the current profile, which later starts keep.
out=$(ovhost --profile Drafting -e '(getvar "CPROFILE")')
holds "--profile" "$out" '"Drafting"'
out=$(ovhost -e '(getvar "CPROFILE")')
holds "the profile stays current" "$out" '"Drafting"'
set +e
out=$(ovhost --profile 'a\b' -e 1 2>&1)
status=$?
set -e
[ $status -eq 2 ] || fail "a bad profile name: status $status"

/usr/bin/python3 "$(dirname "$0")/../tools/check_drawing.py" "$dir" || fail "saved drawings validate"
echo "drawing prompt: all passed"
