;;; Naming sheets and checking the names that users type.
(load "src/load.lsp")

(ovhost:check-equal "A-007" (sheet:name "a" 7) "a short number gets leading zeros")
(ovhost:check-equal "GR-1234" (sheet:name "GR" 1234) "a long number stays whole")

;; Names a user may type, and whether each is a sheet name.
(foreach case '(("A-001" T) ("ab-123" T) ("A-12" nil) ("ABC-001" nil) ("A001" nil)
                ("A-00x" nil) ("" nil))
  (ovhost:check-equal (cadr case) (sheet:valid-p (car case)) (strcat "valid: " (car case))))
(ovhost:check-nil (sheet:valid-p 12) "a number is no name")

(ovhost:check-equal 42 (sheet:number "A-042") "the number of a name")
(ovhost:check-nil (sheet:number "A-4") "no number for a name that is none")
