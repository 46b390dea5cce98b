;;; Profiles: the host's keys exist from its first start, CPROFILE names the current
;;; profile, and switching it moves the current-profile store of the stored variables.
(load "lib/check.lsp")

(setq root "HKEY_CURRENT_USER\\Software\\OvSolvo\\OvHost\\R1")
(check "the first start names a profile" "Default" (VEXT-REG-GET (strcat root "\\Profiles")))
(check "CPROFILE" "Default" (getvar "CPROFILE"))
;; A key that exists opens; only the value asked for is missing.
(defun key-exists (name key)
  (check-prints name "cannot read the value" 'VEXT-REG-GET (list key "NoSuchValue")))
(key-exists "its key exists" (strcat root "\\Profiles\\Default\\General"))
(key-exists "the fixed profile's key exists" (strcat root "\\FixedProfile\\General"))
(check-fails "CPROFILE is read-only" 'setvar '("CPROFILE" "Other"))

(VEXT-VAR-SETVAR "PEN" "default pen" 2)
(check "switch" "Drafting" (ovhost:profile "Drafting"))
(check "CPROFILE follows" "Drafting" (getvar "CPROFILE"))
(check "the registry names it" "Drafting" (VEXT-REG-GET (strcat root "\\Profiles")))
(key-exists "its key is made" (strcat root "\\Profiles\\Drafting\\General"))
(check "the other profile's value is not here" nil (VEXT-VAR-GETVAR "PEN" 2))
(VEXT-VAR-SETVAR "PEN" "drafting pen" 2)
(check "stored under the new profile" "STR__drafting pen"
       (VEXT-REG-GET (strcat root "\\Profiles\\Drafting\\General") "PEN"))
(ovhost:profile "Default")
(check "back: the first value" "default pen" (VEXT-VAR-GETVAR "PEN" 2))
(check "without a name: the current one" "Default" (ovhost:profile))

(foreach bad '("" "a\\b" "tab\there")
  (check-fails (strcat "refused name " (vl-prin1-to-string bad)) 'ovhost:profile (list bad)))
(check "still the same profile" "Default" (getvar "CPROFILE"))

;; A profile name that the registry holds but whose key path would pass 1023 characters:
;; the current-profile store is neither written nor read, the others still are.
(setq name "P")
(while (< (strlen name) 1100) (setq name (strcat name "long")))
(VEXT-REG-PUT (strcat root "\\Profiles") "" name)
(check "CPROFILE reports it" name (getvar "CPROFILE"))
(check "no profile store" nil (VEXT-VAR-SETVAR "WIDTH" 3 2))
(check "the fixed store still works" T (VEXT-VAR-SETVAR "WIDTH" 3 6))
(check "read from the fixed store" 3 (VEXT-VAR-GETVAR "WIDTH" 6))
(check-done)
