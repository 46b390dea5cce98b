;;; Backup relocation: after each save the module moves the drawing's backup into the folder
;;; that "VextMovebak" names in the current profile's key, the fixed profile's key or the
;;; environment.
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
(ovhost:output-clear)
(command "SAVEAS" (plan "site.pln"))
(ovhost:check-equal nil (vl-string-search "backup" (ovhost:output)) "no message")

;; A folder that exists: message 349 with the target, and the backup moves there.
(ovhost:check-prints (strcat "moving the backup file to " (backup "site.bak")) (save) "announced")
(ovhost:check-true (findfile (backup "site.bak")) "moved")
(ovhost:check-equal nil (findfile (plan "site.bak")) "gone from beside the drawing")

;; The setting may end in a backslash; an older backup there is replaced.
(VEXT-REG-PUT profile-key "VextMovebak" (strcat backups "\\"))
(VEXT-FILE-COPY (plan "site.pln") (plan "previous.pln"))
(ovhost:check-prints (strcat "to " (backup "site.bak")) (save) "no doubled backslash")
(ovhost:check-equal T
                    (drawing:same-file (backup "site.bak") (plan "previous.pln"))
                    "older backup replaced")
(VEXT-FILE-REMOVE (plan "previous.pln"))

;; A folder that does not exist: message 350 with the system's error (3, path not found),
;; and the backup stays beside the drawing.
(VEXT-REG-PUT profile-key "VextMovebak" (strcat backups "\\missing"))
(ovhost:check-prints "could not be moved (error 3)" (save) "failure shown")
(ovhost:check-true (findfile (plan "site.bak")) "backup stays")

;; An empty value in the profile's key turns relocation off, whatever else names a folder.
(VEXT-REG-PUT profile-key "VextMovebak" "")
(VEXT-REG-PUT fixed-key "VextMovebak" backups)
(setenv "VextMovebak" backups)
(ovhost:output-clear)
(save)
(ovhost:check-equal nil (vl-string-search "backup" (ovhost:output)) "nothing moved")
(ovhost:check-true (findfile (plan "site.bak")) "backup stays again")

;; Without the profile's value the fixed profile's counts; without both, the environment.
(VEXT-REG-DEL profile-key "VextMovebak")
(VEXT-FILE-REMOVE (backup "site.bak"))
(ovhost:check-prints (backup "site.bak") (save) "fixed profile")
(VEXT-REG-DEL fixed-key "VextMovebak")
(VEXT-FILE-REMOVE (backup "site.bak"))
(ovhost:check-prints (backup "site.bak") (save) "the environment variable alone")
(ovhost:check-true (findfile (backup "site.bak")) "moved by the environment's folder")
(clear-settings)

;; The drawing's own folder: the backup is already where it belongs; nothing happens.
(VEXT-REG-PUT profile-key "VextMovebak" plans)
(ovhost:output-clear)
(save)
(ovhost:check-equal nil (vl-string-search "backup" (ovhost:output)) "no message for it")
(ovhost:check-true (findfile (plan "site.bak")) "backup kept in place")

;; Paths past 1023 characters are never cut: nothing is moved, message 350 says why (206).
(setq long backups)
(while (< (strlen long) 1030) (setq long (strcat long "\\deeper")))
(VEXT-REG-PUT profile-key "VextMovebak" long)
(ovhost:check-prints "(error 206)" (save) "too long")
(ovhost:check-true (findfile (plan "site.bak")) "backup left in place")

;; Another profile: its own key is looked in; a profile name so long that its key path would
;; pass 1023 characters is passed over for the fixed profile's key.
(VEXT-REG-PUT profile-key "VextMovebak" "")
(ovhost:profile "Drafting")
(VEXT-REG-PUT (strcat root "\\Profiles\\Drafting\\General") "VextMovebak" backups)
(VEXT-FILE-REMOVE (backup "site.bak"))
(ovhost:check-prints (backup "site.bak") (save) "the new profile's folder")
(setq name "P")
(while (< (strlen name) 1100) (setq name (strcat name "long")))
(VEXT-REG-PUT (strcat root "\\Profiles") "" name)
(VEXT-REG-PUT fixed-key "VextMovebak" backups)
(VEXT-FILE-REMOVE (backup "site.bak"))
(ovhost:check-prints (backup "site.bak") (save) "long profile: fixed key")

;; A drawing file whose name has fewer than three characters: the host keeps its backup as
;; "ab.bak", which is no backup of the module's form, so nothing is moved or printed.
(VEXT-REG-PUT (strcat root "\\Profiles") "" "Default")
(VEXT-REG-PUT profile-key "VextMovebak" backups)
(VEXT-FILE-COPY (plan "site.pln") (plan "ab"))
(command "OPEN" (plan "ab"))
(ovhost:output-clear)
(ovhost:doc-eval "ab" "(progn (entmake '((0 . \"POINT\") (10 0 0))) (command \"SAVE\"))")
(ovhost:check-equal nil (vl-string-search "backup" (ovhost:output)) "short name: nothing printed")
(ovhost:check-true (findfile (plan "ab.bak")) "the host's backup stays")

(drawing:check-valid "saved drawings validate")
