;;; The plans of a folder, the next free sheet, and the prefix kept in the profile.
(load "src/load.lsp")

;; A folder of plans of its own, in the test's scratch folder.
(setq folder (strcat (getenv "OVHOST_TEST_DIR") "/plans"))
(VEXT-FILE-MKDIR folder)
(foreach name '("A-002.pln" "A-010.pln" "A-001.pln" "notes.txt")
  (close (open (strcat folder "/" name) "w")))

(ovhost:check-equal '("A-001.pln" "A-002.pln" "A-010.pln") (sheet:plans folder)
                    "plans in sheet order, nothing else")
(ovhost:check-equal "A-011" (sheet:next folder "A") "the next free sheet")
(ovhost:check-equal "B-001" (sheet:next (strcat folder "/none") "B") "an empty folder starts at 1")

;; The prefix: the default until the user chooses one, then the user's.
(ovhost:check-equal "A" (sheet:prefix) "the default prefix")
(ovhost:check-true (sheet:set-prefix "gr") "choosing a prefix")
(ovhost:check-equal "GR" (sheet:prefix) "the chosen prefix, from the profile")
(ovhost:check-error (sheet:set-prefix "G1") "a prefix that is not letters is refused")
