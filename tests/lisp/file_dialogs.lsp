;;; VEXT-FILE-READDIALOG and VEXT-FILE-WRITEDIALOG as a script sees them: the host's file
;;; dialog with the script's texts and flags, the name chosen, and for writing the test that
;;; the file can be written.
(load "lib/check.lsp")
(load "lib/desktop.lsp")

(setq tmp (getenv "OVTEST_TMP"))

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
(check "a file to read" (win-path existing)
       (dialog 'VEXT-FILE-READDIALOG (list "Open notes" existing "txt" "notes" 0)
               '((file "notes.txt"))))
(setq e (shown-last "file-dialog"))
(check "its title" "Open notes" (cadr e))
(check "its default name" existing (shown-detail e "default"))
(check "its extension" "txt" (shown-detail e "extension"))
(check "its dialog name" "notes" (shown-detail e "dialog"))
(check "its flags" "0" (shown-detail e "flags"))
(check "the extension is added" (win-path existing)
       (dialog 'VEXT-FILE-READDIALOG (list "Open" existing "txt" "n" 0) '((file "notes"))))
(check "OK takes the default name" (win-path existing)
       (dialog 'VEXT-FILE-READDIALOG (list "Open" existing "txt" "n" 0) '((ok))))
(check "a cancelled read dialog" nil
       (dialog 'VEXT-FILE-READDIALOG (list "Open" existing "txt" "n" 0) '((cancel))))
(check "a missing file cannot be read" nil
       (dialog 'VEXT-FILE-READDIALOG (list "Open" existing "txt" "n" 0) '((file "absent.txt"))))
(check "the dialog refused it" "the file does not exist"
       (shown-detail (shown-last "answer-refused") "reason"))
(check "a sixth argument is ignored" (win-path existing)
       (dialog 'VEXT-FILE-READDIALOG (list "Open" existing "txt" "n" 0 'extra) '((ok))))

;; Fewer than five arguments, or another type in one of the five places: nil, no dialog and
;; no message.
(ovhost:desktop-clear)
(ovhost:output-clear)
(foreach args (list '("a" "b" "c" "d") '("a" "b" "c" "d" 1.0) '("a" "b" "c" 4 0) '(nil "b" "c" "d" 0)
                    '() '("a" "b" "c" "d" 70000))
  (check (strcat "read " (vl-prin1-to-string args)) nil (apply 'VEXT-FILE-READDIALOG args))
  (check (strcat "write " (vl-prin1-to-string args)) nil (apply 'VEXT-FILE-WRITEDIALOG args)))
(check "no dialog opened" nil (ovhost:desktop-shown "file-dialog"))
(check "and nothing printed" "" (ovhost:output))

;;; The write dialog (flag 1: a file to write, which need not exist).
;; A new file in a writable folder: its name, and no file is left behind.
(setq fresh (strcat tmp "/fresh.txt"))
(check "a new file" (win-path fresh)
       (dialog 'VEXT-FILE-WRITEDIALOG (list "Save" existing "txt" "n" 1) '((file "fresh.txt"))))
(check "no file left behind" nil (findfile fresh))

;; An existing writable file: its name, and its contents as they were.
(check "an existing file" (win-path existing)
       (dialog 'VEXT-FILE-WRITEDIALOG (list "Save" existing "txt" "n" 1) '((ok))))
(check "its contents unchanged" "keep me" (file-text existing))

;; A read-only file: the box of messages 44 and 45, then no result.
(setq locked (strcat tmp "/locked.txt"))
(write-file locked "read only")
(VEXT-FILE-ATTR locked Vext:READONLY)
(ovhost:desktop-clear)
(check "a read-only file" nil
       (dialog 'VEXT-FILE-WRITEDIALOG (list "Save" locked "txt" "n" 1) '((ok) (ok))))
(setq box (shown-last "message-box"))
(check "the box's text, message 44" "The chosen file cannot be written. Choose another name or folder."
       (cadr box))
(check "its caption, message 45" "File not writable" (shown-detail box "caption"))
(check "a single OK button" "OK" (shown-detail box "buttons"))
(check "the dialog is not offered again" 1 (shown-count "file-dialog"))
(check "the file as it was" "read only" (file-text locked))

;; A cancelled write dialog answers nothing and shows no box.
(ovhost:desktop-clear)
(check "a cancelled write dialog" nil
       (dialog 'VEXT-FILE-WRITEDIALOG (list "Save" existing "txt" "n" 1) '((cancel))))
(check "no box after a cancel" nil (ovhost:desktop-shown "message-box"))
(check "an empty queue cancels" nil (VEXT-FILE-WRITEDIALOG "Save" existing "txt" "n" 1))

;; Odd texts go to the dialog as they are.
(setq odd (strcat (chr 27) "c" (chr 55296) (chr 9)))
(dialog 'VEXT-FILE-READDIALOG (list odd odd odd odd 0) '((cancel)))
(setq e (shown-last "file-dialog"))
(check "an odd title" odd (cadr e))
(check "an odd extension" odd (shown-detail e "extension"))

(check-done)
