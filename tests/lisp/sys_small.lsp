;;; The small system functions as a script sees them: sounds, shell commands, the host's
;;; window, key state, the process id and sleeping. The scripted desktop records the sounds
;;; and the window changes, and lets the script hold keys down.

(setq tmp (getenv "OVHOST_TEST_DIR"))

(defun file-text (path / f line text)
  (setq text "")
  (if (setq f (open path "r"))
    (progn
      (while (setq line (read-line f)) (setq text (strcat text line)))
      (close f)))
  text)

(ovhost:check-equal "scripted" (ovhost:desktop-driver) "the tests run the scripted desktop")

;; VEXT-SYS-BEEP hands its value to the platform unchanged.
(ovhost:desktop-clear)
(foreach s (list -1 0 Vext:ICONSTOP Vext:ICONQUESTION Vext:ICONWARNING Vext:ICONINFORMATION)
  (ovhost:check-equal nil (VEXT-SYS-BEEP s) (strcat "beep " (itoa s))))
(ovhost:check-equal nil (VEXT-SYS-BEEP 48 "x" nil) "extra arguments are ignored")
(ovhost:check-equal '(-1 0 16 32 48 64 48) (ovhost:beeps) "the sounds heard")
(ovhost:check-prints "VEXT-SYS-BEEP: bad arguments" (VEXT-SYS-BEEP) "beep, message 29")
(foreach args '(() ("x") (1.0) (nil) (70000))
  (ovhost:check-error (apply 'VEXT-SYS-BEEP args) (strcat "beep " (vl-prin1-to-string args))))
(ovhost:check-equal 7 (length (ovhost:beeps)) "a refused beep is not heard")

;; VEXT-SYS-COMMAND: the interpreter's status, the text run as it is.
(ovhost:check-equal 0 (VEXT-SYS-COMMAND "exit 0") "status 0")
(ovhost:check-equal 3 (VEXT-SYS-COMMAND "exit 3" "ignored") "status 3")
(ovhost:check-equal 127
                    (VEXT-SYS-COMMAND "no-such-command-at-all 2>/dev/null")
                    "an unknown command")
(setq out (strcat tmp "/command.txt"))
(ovhost:check-equal 0
                    (VEXT-SYS-COMMAND (strcat "printf '%s|' \"a b\" '$HOME' > '" out "'"))
                    "redirection and quoting are the shell's")
(ovhost:check-equal "a b|$HOME|" (file-text out) "what the shell wrote")
(ovhost:check-prints "VEXT-SYS-COMMAND: bad arguments" (VEXT-SYS-COMMAND 1) "command, message 30")
(foreach args '(() (1) (nil))
  (ovhost:check-error (apply 'VEXT-SYS-COMMAND args) (strcat "command " (vl-prin1-to-string args))))

;; VEXT-SYS-FOREGROUND brings the host's window to the front and reads no argument.
(ovhost:desktop-clear)
(ovhost:check-equal nil (VEXT-SYS-FOREGROUND) "foreground")
(ovhost:check-equal nil (VEXT-SYS-FOREGROUND 1 "x") "foreground ignores arguments")
(ovhost:check-equal '("foreground" "foreground")
                    (mapcar 'car (ovhost:desktop-shown))
                    "the window came to the front twice")

;; VEXT-SYS-KEYSTATE: negative while down, bit 1 while a toggle is on.
(ovhost:keys-reset)
(ovhost:check-equal 0 (VEXT-SYS-KEYSTATE 20) "caps lock off")
(ovhost:key-toggle 20)
(ovhost:check-equal 1 (VEXT-SYS-KEYSTATE 20) "caps lock on")
(ovhost:key-down 16)
(ovhost:check-true (minusp (VEXT-SYS-KEYSTATE 16)) "shift held")
(ovhost:key-down 20)
(ovhost:check-equal -32767 (VEXT-SYS-KEYSTATE 20) "caps lock held and on")
(ovhost:key-down 16 nil)
(ovhost:key-toggle 20 nil)
(ovhost:check-equal 0 (VEXT-SYS-KEYSTATE 16) "shift let go")
(ovhost:check-equal -32768 (VEXT-SYS-KEYSTATE 20) "caps lock held, off")
(ovhost:check-equal 0 (VEXT-SYS-KEYSTATE 1000) "a code outside the keys")
(ovhost:check-prints "VEXT-SYS-KEYSTATE: bad arguments"
                     (VEXT-SYS-KEYSTATE 16 1)
                     "keystate, message 31")
(foreach args '(() (16 1) ("A") (16.0) (16 nil))
  (ovhost:check-error (apply 'VEXT-SYS-KEYSTATE args)
                      (strcat "keystate " (vl-prin1-to-string args))))

;; VEXT-SYS-PROCID: the host's own id, which a command it runs sees as its parent.
(setq pid (VEXT-SYS-PROCID))
(ovhost:check-true (> pid 0) "a positive id")
(ovhost:check-equal pid (VEXT-SYS-PROCID 1 "x") "arguments are ignored")
(setq out (strcat tmp "/ppid.txt"))
(VEXT-SYS-COMMAND (strcat "echo $PPID > '" out "'"))
(ovhost:check-equal (itoa pid) (file-text out) "the host is the command's parent")

;; VEXT-SYS-SLEEP: nil; a negative time sleeps 0; extra arguments are ignored.
(ovhost:check-equal nil (VEXT-SYS-SLEEP -5) "sleep -5")
(ovhost:check-equal nil (VEXT-SYS-SLEEP 0) "sleep 0")
(ovhost:check-equal nil (VEXT-SYS-SLEEP 100 "x") "sleep 100 'x'")
(ovhost:check-prints "VEXT-SYS-SLEEP: bad arguments" (VEXT-SYS-SLEEP "x") "sleep, message 33")
(foreach args '(() ("x") (1.5) (nil))
  (ovhost:check-error (apply 'VEXT-SYS-SLEEP args) (strcat "sleep " (vl-prin1-to-string args))))

;; VEXT-SYS-LASTERR takes no argument.
(ovhost:check-prints "VEXT-SYS-LASTERR takes no arguments"
                     (VEXT-SYS-LASTERR nil)
                     "lasterr, message 32")
