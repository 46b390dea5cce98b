;;; The registry functions as a script uses them, in a fresh registry where
;;; HKEY_LOCAL_MACHINE is read-only: writing, reading back, the fallback to the user's keys,
;;; deleting, and the messages that command echo turns on and off.

(setq key "HKEY_CURRENT_USER\\Software\\VextTest\\Settings")

(ovhost:check-equal T (VEXT-REG-PUT key "Name" "value one") "put a text")
(ovhost:check-equal "value one" (VEXT-REG-GET key "Name") "get it back")
(ovhost:check-equal "value one" (VEXT-REG-GET key "NAME") "names ignore case")
(ovhost:check-equal T (VEXT-REG-PUT key "Count" -1) "put a short")
(ovhost:check-equal -1 (VEXT-REG-GET key "Count") "a short is a 32-bit number")
(ovhost:check-equal T (VEXT-REG-PUT key "Big" 123456789) "put a long")
(ovhost:check-equal 123456789 (VEXT-REG-GET key "Big") "get the long")
(ovhost:check-equal T
                    (VEXT-REG-PUT "HKEY_CURRENT_USER\\Software\\VextTest\\Empty")
                    "put only the key")
(ovhost:check-equal ""
                    (VEXT-REG-GET "HKEY_CURRENT_USER\\Software\\VextTest\\Empty")
                    "its default value is empty")

;; The machine root is read-only here: writes land under the user's root, reads find them.
(ovhost:check-equal T
                    (VEXT-REG-PUT "HKEY_LOCAL_MACHINE\\Software\\VextTest\\M" "v" "from machine")
                    "machine write falls back")
(ovhost:check-equal "from machine"
                    (VEXT-REG-GET "HKEY_CURRENT_USER\\Software\\VextTest\\M" "v")
                    "found under the user")
(ovhost:check-equal "from machine"
                    (VEXT-REG-GET "HKEY_LOCAL_MACHINE\\Software\\VextTest\\M" "v")
                    "and through the machine path")

;; Failures answer nil and record the platform's error.
(ovhost:check-equal nil (VEXT-REG-GET key "Absent") "missing value")
(ovhost:check-equal 2 (VEXT-SYS-LASTERR) "its error")
(ovhost:check-prints "cannot open the key \"Software\\VextTest\\Nope\""
                     (VEXT-REG-GET "HKEY_CURRENT_USER\\Software\\VextTest\\Nope" "v")
                     "missing key is explained")
(ovhost:check-prints "unknown registry root \"hkey_current_user\""
                     (VEXT-REG-GET "hkey_current_user\\Software" "v")
                     "an unknown root is explained")
(ovhost:check-prints "cannot be stored"
                     (VEXT-REG-PUT key "Point" '(1.0 2.0))
                     "unstorable data is explained")
(setvar "CMDECHO" 0)
(ovhost:output-clear)
(ovhost:check-equal nil (VEXT-REG-GET "HKCU\\Software" "v") "echo off: the same result")
(ovhost:check-equal "" (ovhost:output) "echo off: really nothing printed")
(setvar "CMDECHO" 1)

;; Deleting: values, leaf keys, never a key with subkeys or one directly below a root.
(ovhost:check-equal T (VEXT-REG-DEL key "Name") "delete a value")
(ovhost:check-equal nil (VEXT-REG-GET key "Name") "it is gone")
(ovhost:check-equal nil
                    (VEXT-REG-DEL "HKEY_CURRENT_USER\\Software\\VextTest")
                    "a key with subkeys stays")
(ovhost:check-equal T (VEXT-REG-DEL key nil) "a leaf key goes")
(ovhost:check-equal nil (VEXT-REG-GET key "Count") "with its values")
(ovhost:check-equal T (VEXT-REG-PUT "HKEY_CURRENT_USER\\Lonely") "a key below a root")
(ovhost:check-equal nil (VEXT-REG-DEL "HKEY_CURRENT_USER\\Lonely") "is never deleted")
(ovhost:check-equal "" (VEXT-REG-GET "HKEY_CURRENT_USER\\Lonely") "and is still there")

;; Bad argument lists fail the call.
(ovhost:check-error (VEXT-REG-GET) "no arguments")
(ovhost:check-error (VEXT-REG-PUT "") "empty key path")
(ovhost:check-error (VEXT-REG-DEL key 5) "a number as value name")
(ovhost:check-prints "take no arguments"
                     (VEXT-REG-USER-PRODKEY 1)
                     "the product key functions take nothing")
(ovhost:check-equal "Software\\OvSolvo\\OvHost\\R1"
                    (VEXT-REG-MACHINE-PRODKEY)
                    "machine product key")
(ovhost:check-equal "Software\\OvSolvo\\OvHost\\R1" (VEXT-REG-USER-PRODKEY) "user product key")
