;;; VEXT-FILE-READDIALOG and VEXT-FILE-WRITEDIALOG as a script sees them: the host's file
;;; dialog with the script's texts and flags, the name chosen, and for writing the test that
;;; the file can be written.
(load "lib/desktop.lsp")

(setq tmp (getenv "OVHOST_TEST_DIR"))

(defun win-path (p)
  (strcat "Z:" (apply 'strcat (mapcar '(lambda (c) (if (= c 47) "\\" (chr c))) (vl-string->list p)))))

(defun write-file (path text / f)
  (setq f (open path "w"))
  (write-line text f)
  (close f))

(defun file-text (path / f line text)
  (setq text "")
  (if (setq f (open path "r"))
    (progn
      (while (setq line (read-line f)) (setq text (strcat text line)))
      (close f)))
  text)

(defun dialog (fn args answers)
  (foreach a answers (apply 'ovhost:answer a))
  (apply fn args))

(setq existing (strcat tmp "/notes.txt"))
(write-file existing "keep me")

;;; The read dialog: the host's dialog gets the four texts and the flags unchanged.
(ovhost:desktop-clear)
(ovhost:check-equal (win-path existing)
                    (dialog 'VEXT-FILE-READDIALOG (list "Open notes" existing "txt" "notes" 0)
               '((file "notes.txt")))
                    "a file to read")
(setq e (shown-last "file-dialog"))
(ovhost:check-equal "Open notes" (cadr e) "its title")
(ovhost:check-equal existing (shown-detail e "default") "its default name")
(ovhost:check-equal "txt" (shown-detail e "extension") "its extension")
(ovhost:check-equal "notes" (shown-detail e "dialog") "its dialog name")
(ovhost:check-equal "0" (shown-detail e "flags") "its flags")
(ovhost:check-equal (win-path existing)
                    (dialog 'VEXT-FILE-READDIALOG (list "Open" existing "txt" "n" 0) '((file "notes")))
                    "the extension is added")
(ovhost:check-equal (win-path existing)
                    (dialog 'VEXT-FILE-READDIALOG (list "Open" existing "txt" "n" 0) '((ok)))
                    "OK takes the default name")
(ovhost:check-equal nil
                    (dialog 'VEXT-FILE-READDIALOG (list "Open" existing "txt" "n" 0) '((cancel)))
                    "a cancelled read dialog")
(ovhost:check-equal nil
                    (dialog 'VEXT-FILE-READDIALOG (list "Open" existing "txt" "n" 0) '((file "absent.txt")))
                    "a missing file cannot be read")
(ovhost:check-equal "the file does not exist"
                    (shown-detail (shown-last "answer-refused") "reason")
                    "the dialog refused it")
(ovhost:check-equal (win-path existing)
                    (dialog 'VEXT-FILE-READDIALOG (list "Open" existing "txt" "n" 0 'extra) '((ok)))
                    "a sixth argument is ignored")

;; Fewer than five arguments, or another type in one of the five places: nil, no dialog and
;; no message.
(ovhost:desktop-clear)
(ovhost:output-clear)
(foreach args (list '("a" "b" "c" "d") '("a" "b" "c" "d" 1.0) '("a" "b" "c" 4 0) '(nil "b" "c" "d" 0)
                    '() '("a" "b" "c" "d" 70000))
  (ovhost:check-equal nil
                      (apply 'VEXT-FILE-READDIALOG args)
                      (strcat "read " (vl-prin1-to-string args)))
  (ovhost:check-equal nil
                      (apply 'VEXT-FILE-WRITEDIALOG args)
                      (strcat "write " (vl-prin1-to-string args))))
(ovhost:check-equal nil (ovhost:desktop-shown "file-dialog") "no dialog opened")
(ovhost:check-equal "" (ovhost:output) "and nothing printed")

;;; The write dialog (flag 1: a file to write, which need not exist).
;; A new file in a writable folder: its name, and no file is left behind.
(setq fresh (strcat tmp "/fresh.txt"))
(ovhost:check-equal (win-path fresh)
                    (dialog 'VEXT-FILE-WRITEDIALOG (list "Save" existing "txt" "n" 1) '((file "fresh.txt")))
                    "a new file")
(ovhost:check-equal nil (findfile fresh) "no file left behind")

;; An existing writable file: its name, and its contents as they were.
(ovhost:check-equal (win-path existing)
                    (dialog 'VEXT-FILE-WRITEDIALOG (list "Save" existing "txt" "n" 1) '((ok)))
                    "an existing file")
(ovhost:check-equal "keep me" (file-text existing) "its contents unchanged")

;; A read-only file: the box of messages 44 and 45, then no result.
(setq locked (strcat tmp "/locked.txt"))
(write-file locked "read only")
(VEXT-FILE-ATTR locked Vext:READONLY)
(ovhost:desktop-clear)
(ovhost:check-equal nil
                    (dialog 'VEXT-FILE-WRITEDIALOG (list "Save" locked "txt" "n" 1) '((ok) (ok)))
                    "a read-only file")
(setq box (shown-last "message-box"))
(ovhost:check-equal "The chosen file cannot be written. Choose another name or folder."
                    (cadr box)
                    "the box's text, message 44")
(ovhost:check-equal "File not writable" (shown-detail box "caption") "its caption, message 45")
(ovhost:check-equal "OK" (shown-detail box "buttons") "a single OK button")
(ovhost:check-equal 1 (shown-count "file-dialog") "the dialog is not offered again")
(ovhost:check-equal "read only" (file-text locked) "the file as it was")

;; A cancelled write dialog answers nothing and shows no box.
(ovhost:desktop-clear)
(ovhost:check-equal nil
                    (dialog 'VEXT-FILE-WRITEDIALOG (list "Save" existing "txt" "n" 1) '((cancel)))
                    "a cancelled write dialog")
(ovhost:check-equal nil (ovhost:desktop-shown "message-box") "no box after a cancel")
(ovhost:check-equal nil
                    (VEXT-FILE-WRITEDIALOG "Save" existing "txt" "n" 1)
                    "an empty queue cancels")

;; Odd texts go to the dialog as they are.
(setq odd (strcat (chr 27) "c" (chr 55296) (chr 9)))
(dialog 'VEXT-FILE-READDIALOG (list odd odd odd odd 0) '((cancel)))
(setq e (shown-last "file-dialog"))
(ovhost:check-equal odd (cadr e) "an odd title")
(ovhost:check-equal odd (shown-detail e "extension") "an odd extension")
