;;; Profiles: the host's keys exist from its first start, CPROFILE names the current
;;; profile, and switching it moves the current-profile store of the stored variables.

(setq root "HKEY_CURRENT_USER\\Software\\OvSolvo\\OvHost\\R1")
(ovhost:check-equal "Default"
                    (VEXT-REG-GET (strcat root "\\Profiles"))
                    "the first start names a profile")
(ovhost:check-equal "Default" (getvar "CPROFILE") "CPROFILE")
;; A key that exists opens; only the value asked for is missing.
(defun key-exists (name key)
  (ovhost:check-prints "cannot read the value" (VEXT-REG-GET key "NoSuchValue") name))
(key-exists "its key exists" (strcat root "\\Profiles\\Default\\General"))
(key-exists "the fixed profile's key exists" (strcat root "\\FixedProfile\\General"))
(ovhost:check-error (setvar "CPROFILE" "Other") "CPROFILE is read-only")

(VEXT-VAR-SETVAR "PEN" "default pen" 2)
(ovhost:check-equal "Drafting" (ovhost:profile "Drafting") "switch")
(ovhost:check-equal "Drafting" (getvar "CPROFILE") "CPROFILE follows")
(ovhost:check-equal "Drafting" (VEXT-REG-GET (strcat root "\\Profiles")) "the registry names it")
(key-exists "its key is made" (strcat root "\\Profiles\\Drafting\\General"))
(ovhost:check-equal nil (VEXT-VAR-GETVAR "PEN" 2) "the other profile's value is not here")
(VEXT-VAR-SETVAR "PEN" "drafting pen" 2)
(ovhost:check-equal "STR__drafting pen"
                    (VEXT-REG-GET (strcat root "\\Profiles\\Drafting\\General") "PEN")
                    "stored under the new profile")
(ovhost:profile "Default")
(ovhost:check-equal "default pen" (VEXT-VAR-GETVAR "PEN" 2) "back: the first value")
(ovhost:check-equal "Default" (ovhost:profile) "without a name: the current one")

(foreach bad '("" "a\\b" "tab\there")
  (ovhost:check-error (ovhost:profile bad) (strcat "refused name " (vl-prin1-to-string bad))))
(ovhost:check-equal "Default" (getvar "CPROFILE") "still the same profile")

;; A profile name that the registry holds but whose key path would pass 1023 characters:
;; the current-profile store is neither written nor read, the others still are.
(setq name "P")
(while (< (strlen name) 1100) (setq name (strcat name "long")))
(VEXT-REG-PUT (strcat root "\\Profiles") "" name)
(ovhost:check-equal name (getvar "CPROFILE") "CPROFILE reports it")
(ovhost:check-equal nil (VEXT-VAR-SETVAR "WIDTH" 3 2) "no profile store")
(ovhost:check-equal T (VEXT-VAR-SETVAR "WIDTH" 3 6) "the fixed store still works")
(ovhost:check-equal 3 (VEXT-VAR-GETVAR "WIDTH" 6) "read from the fixed store")
