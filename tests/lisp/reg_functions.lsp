;;; The registry functions as a script uses them, in a fresh registry where
;;; HKEY_LOCAL_MACHINE is read-only: writing, reading back, the fallback to the user's keys,
;;; deleting, and the messages that command echo turns on and off.
(load "lib/check.lsp")

(setq key "HKEY_CURRENT_USER\\Software\\VextTest\\Settings")

(check "put a text" T (VEXT-REG-PUT key "Name" "value one"))
(check "get it back" "value one" (VEXT-REG-GET key "Name"))
(check "names ignore case" "value one" (VEXT-REG-GET key "NAME"))
(check "put a short" T (VEXT-REG-PUT key "Count" -1))
(check "a short is a 32-bit number" -1 (VEXT-REG-GET key "Count"))
(check "put a long" T (VEXT-REG-PUT key "Big" 123456789))
(check "get the long" 123456789 (VEXT-REG-GET key "Big"))
(check "put only the key" T (VEXT-REG-PUT "HKEY_CURRENT_USER\\Software\\VextTest\\Empty"))
(check "its default value is empty" "" (VEXT-REG-GET "HKEY_CURRENT_USER\\Software\\VextTest\\Empty"))

;; The machine root is read-only here: writes land under the user's root, reads find them.
(check "machine write falls back" T
       (VEXT-REG-PUT "HKEY_LOCAL_MACHINE\\Software\\VextTest\\M" "v" "from machine"))
(check "found under the user" "from machine"
       (VEXT-REG-GET "HKEY_CURRENT_USER\\Software\\VextTest\\M" "v"))
(check "and through the machine path" "from machine"
       (VEXT-REG-GET "HKEY_LOCAL_MACHINE\\Software\\VextTest\\M" "v"))

;; Failures answer nil and record the platform's error.
(check "missing value" nil (VEXT-REG-GET key "Absent"))
(check "its error" 2 (VEXT-SYS-LASTERR))
(check-prints "missing key is explained" "cannot open the key \"Software\\VextTest\\Nope\""
              'VEXT-REG-GET '("HKEY_CURRENT_USER\\Software\\VextTest\\Nope" "v"))
(check-prints "an unknown root is explained" "unknown registry root \"hkey_current_user\""
              'VEXT-REG-GET '("hkey_current_user\\Software" "v"))
(check-prints "unstorable data is explained" "cannot be stored" 'VEXT-REG-PUT
              (list key "Point" '(1.0 2.0)))
(setvar "CMDECHO" 0)
(ovhost:output-clear)
(check "echo off: the same result" nil (VEXT-REG-GET "HKCU\\Software" "v"))
(check "echo off: really nothing printed" "" (ovhost:output))
(setvar "CMDECHO" 1)

;; Deleting: values, leaf keys, never a key with subkeys or one directly below a root.
(check "delete a value" T (VEXT-REG-DEL key "Name"))
(check "it is gone" nil (VEXT-REG-GET key "Name"))
(check "a key with subkeys stays" nil (VEXT-REG-DEL "HKEY_CURRENT_USER\\Software\\VextTest"))
(check "a leaf key goes" T (VEXT-REG-DEL key nil))
(check "with its values" nil (VEXT-REG-GET key "Count"))
(check "a key below a root" T (VEXT-REG-PUT "HKEY_CURRENT_USER\\Lonely"))
(check "is never deleted" nil (VEXT-REG-DEL "HKEY_CURRENT_USER\\Lonely"))
(check "and is still there" "" (VEXT-REG-GET "HKEY_CURRENT_USER\\Lonely"))

;; Bad argument lists fail the call.
(check-fails "no arguments" 'VEXT-REG-GET nil)
(check-fails "empty key path" 'VEXT-REG-PUT '(""))
(check-fails "a number as value name" 'VEXT-REG-DEL (list key 5))
(check-prints "the product key functions take nothing" "take no arguments"
              'VEXT-REG-USER-PRODKEY '(1))
(check "machine product key" "Software\\OvSolvo\\OvHost\\R1" (VEXT-REG-MACHINE-PRODKEY))
(check "user product key" "Software\\OvSolvo\\OvHost\\R1" (VEXT-REG-USER-PRODKEY))

(check-done)
