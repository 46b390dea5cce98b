;;; The INI functions as a script uses them: a file written by the script, then edited by
;;; hand-style lines, listed and changed; bare names live in the Windows folder.

(setq dir (getenv "OVHOST_TEST_DIR"))
(setq file (strcat dir "/settings.ini"))
(setq f (open file "w"))
(write-line "; made by hand" f)
(write-line "[General]" f)
(write-line "  Name = Vext  " f)
(write-line "Quoted = \" padded \"" f)
(write-line "Empty=" f)
(write-line "" f)
(write-line "[Paths]" f)
(write-line "Home=C:\\Vext" f)
(close f)

(ovhost:check-equal '("General" "Paths") (VEXT-INI-GET file) "sections in file order")
(ovhost:check-equal '("Name" "Quoted" "Empty") (VEXT-INI-GET file "general") "keys of a section")
(ovhost:check-equal "Vext" (VEXT-INI-GET file "General" "name") "a value, trimmed")
(ovhost:check-equal " padded " (VEXT-INI-GET file "General" "Quoted") "quotes keep the blanks")
(ovhost:check-equal nil (VEXT-INI-GET file "General" "Empty") "an empty value is nil")
(ovhost:check-equal nil (VEXT-INI-GET file "General" "Missing") "a missing key is nil")
(ovhost:check-equal 2 (VEXT-SYS-LASTERR) "its error")
(ovhost:check-equal "dflt"
                    (VEXT-INI-GET file "General" "Missing" "dflt")
                    "a missing key with a default")
(ovhost:check-equal "Vext" (VEXT-INI-GET file "General" "Name" "d" 5) "a fifth argument is ignored")

(ovhost:check-equal T (VEXT-INI-SET file "Paths" "Temp" "Z:\\tmp") "set a new key")
(ovhost:check-equal "Z:\\tmp" (VEXT-INI-GET file "Paths" "Temp") "read it")
(ovhost:check-equal T (VEXT-INI-SET file "General" "Name" "Other") "replace a value")
(ovhost:check-equal "Other" (VEXT-INI-GET file "General" "Name") "replaced")
(ovhost:check-equal T (VEXT-INI-SET file "Paths" "Home") "remove a key")
(ovhost:check-equal nil (VEXT-INI-GET file "Paths" "Home") "removed")
(ovhost:check-equal T (VEXT-INI-SET file "General") "remove a section")
(ovhost:check-equal '("Paths") (VEXT-INI-GET file) "only Paths is left")
(ovhost:check-equal nil (VEXT-INI-SET file "Paths" "K" "a\nb") "a line break is refused")
(ovhost:check-equal 87 (VEXT-SYS-LASTERR) "with error 87")
(setq f (open file "r") first (read-line f))
(close f)
(ovhost:check-equal "; made by hand" first "the comment survived")

(ovhost:check-equal T (VEXT-INI-SET "vexttest.ini" "S" "k" "windows folder") "a bare name")
(ovhost:check-equal "windows folder" (VEXT-INI-GET "vexttest.ini" "S" "k") "read by its bare name")
(ovhost:check-equal nil (findfile "vexttest.ini") "not in the current folder")

;; Only regular files are read: a device that never ends is refused at once.
(ovhost:check-nil (VEXT-INI-GET "Z:\\dev\\zero" "S" "k") "a device is no INI file")
(ovhost:check-equal 5 (VEXT-SYS-LASTERR) "with error 5")

(ovhost:check-error (VEXT-INI-GET) "no file")
(ovhost:check-error (VEXT-INI-GET file 1) "a number as section")
(ovhost:check-error (VEXT-INI-SET file) "SET needs a section")
(ovhost:check-prints "VEXT-INI-SET: bad arguments" (VEXT-INI-SET file) "SET's message")
