;;; Backup relocation: after each save the module moves the drawing's backup into the folder
;;; that "VextMovebak" names in the current profile's key, the fixed profile's key or the
;;; environment.
(load "lib/check.lsp")
(load "lib/drawings.lsp")

(setq root "HKEY_CURRENT_USER\\Software\\OvSolvo\\OvHost\\R1")
(setq profile-key (strcat root "\\Profiles\\" (getvar "CPROFILE") "\\General"))
(setq fixed-key (strcat root "\\FixedProfile\\General"))
(setq plans (findfile (drawing:folder "plans")))
(setq backups (findfile (drawing:folder "backups")))
(defun plan (name) (strcat plans "\\" name))
(defun backup (name) (strcat backups "\\" name))
(defun save () (entmake '((0 . "POINT") (10 0 0))) (command "SAVE"))
(defun clear-settings ()
  (VEXT-REG-DEL profile-key "VextMovebak")
  (VEXT-REG-DEL fixed-key "VextMovebak")
  (setenv "VextMovebak" ""))

;; The first save makes no backup: nothing to move, nothing printed.
(VEXT-REG-PUT profile-key "VextMovebak" backups)
(check-prints "first save is silent" "" 'command (list "SAVEAS" (plan "site.pln")))
(check "no message" nil (vl-string-search "backup" (ovhost:output)))

;; A folder that exists: message 349 with the target, and the backup moves there.
(check-prints "announced" (strcat "moving the backup file to " (backup "site.bak")) 'save nil)
(check-true "moved" (findfile (backup "site.bak")))
(check "gone from beside the drawing" nil (findfile (plan "site.bak")))

;; The setting may end in a backslash; an older backup there is replaced.
(VEXT-REG-PUT profile-key "VextMovebak" (strcat backups "\\"))
(VEXT-FILE-COPY (plan "site.pln") (plan "previous.pln"))
(check-prints "no doubled backslash" (strcat "to " (backup "site.bak")) 'save nil)
(check "older backup replaced" T (drawing:same-file (backup "site.bak") (plan "previous.pln")))
(VEXT-FILE-REMOVE (plan "previous.pln"))

;; A folder that does not exist: message 350 with the system's error (3, path not found),
;; and the backup stays beside the drawing.
(VEXT-REG-PUT profile-key "VextMovebak" (strcat backups "\\missing"))
(check-prints "failure shown" "could not be moved (error 3)" 'save nil)
(check-true "backup stays" (findfile (plan "site.bak")))

;; An empty value in the profile's key turns relocation off, whatever else names a folder.
(VEXT-REG-PUT profile-key "VextMovebak" "")
(VEXT-REG-PUT fixed-key "VextMovebak" backups)
(setenv "VextMovebak" backups)
(check-prints "empty value: nothing printed" "" 'save nil)
(check "nothing moved" nil (vl-string-search "backup" (ovhost:output)))
(check-true "backup stays again" (findfile (plan "site.bak")))

;; Without the profile's value the fixed profile's counts; without both, the environment.
(VEXT-REG-DEL profile-key "VextMovebak")
(VEXT-FILE-REMOVE (backup "site.bak"))
(check-prints "fixed profile" (backup "site.bak") 'save nil)
(VEXT-REG-DEL fixed-key "VextMovebak")
(VEXT-FILE-REMOVE (backup "site.bak"))
(check-prints "the environment variable alone" (backup "site.bak") 'save nil)
(check-true "moved by the environment's folder" (findfile (backup "site.bak")))
(clear-settings)

;; The drawing's own folder: the backup is already where it belongs; nothing happens.
(VEXT-REG-PUT profile-key "VextMovebak" plans)
(check-prints "own folder: silent" "" 'save nil)
(check "no message for it" nil (vl-string-search "backup" (ovhost:output)))
(check-true "backup kept in place" (findfile (plan "site.bak")))

;; Paths past 1023 characters are never cut: nothing is moved, message 350 says why (206).
(setq long backups)
(while (< (strlen long) 1030) (setq long (strcat long "\\deeper")))
(VEXT-REG-PUT profile-key "VextMovebak" long)
(check-prints "too long" "(error 206)" 'save nil)
(check-true "backup left in place" (findfile (plan "site.bak")))

;; Another profile: its own key is looked in; a profile name so long that its key path would
;; pass 1023 characters is passed over for the fixed profile's key.
(VEXT-REG-PUT profile-key "VextMovebak" "")
(ovhost:profile "Drafting")
(VEXT-REG-PUT (strcat root "\\Profiles\\Drafting\\General") "VextMovebak" backups)
(VEXT-FILE-REMOVE (backup "site.bak"))
(check-prints "the new profile's folder" (backup "site.bak") 'save nil)
(setq name "P")
(while (< (strlen name) 1100) (setq name (strcat name "long")))
(VEXT-REG-PUT (strcat root "\\Profiles") "" name)
(VEXT-REG-PUT fixed-key "VextMovebak" backups)
(VEXT-FILE-REMOVE (backup "site.bak"))
(check-prints "long profile: fixed key" (backup "site.bak") 'save nil)

;; A drawing file whose name has fewer than three characters: the host keeps its backup as
;; "ab.bak", which is no backup of the module's form, so nothing is moved or printed.
(VEXT-REG-PUT (strcat root "\\Profiles") "" "Default")
(VEXT-REG-PUT profile-key "VextMovebak" backups)
(VEXT-FILE-COPY (plan "site.pln") (plan "ab"))
(command "OPEN" (plan "ab"))
(ovhost:output-clear)
(ovhost:doc-eval "ab" "(progn (entmake '((0 . \"POINT\") (10 0 0))) (command \"SAVE\"))")
(check "short name: nothing printed" nil (vl-string-search "backup" (ovhost:output)))
(check-true "the host's backup stays" (findfile (plan "ab.bak")))

(drawing:check-valid "saved drawings validate")
(check-done)
