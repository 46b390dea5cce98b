;;; The small system functions as a script sees them: sounds, shell commands, the host's
;;; window, key state, the process id and sleeping. The scripted desktop records the sounds
;;; and the window changes, and lets the script hold keys down.
(load "lib/check.lsp")

(setq tmp (getenv "OVTEST_TMP"))

(defun file-text (path / f line text)
  (setq text "")
  (if (setq f (open path "r"))
    (progn
      (while (setq line (read-line f)) (setq text (strcat text line)))
      (close f)))
  text)

(check "the tests run the scripted desktop" "scripted" (ovhost:desktop-driver))

;; VEXT-SYS-BEEP hands its value to the platform unchanged.
(ovhost:desktop-clear)
(foreach s (list -1 0 Vext:ICONSTOP Vext:ICONQUESTION Vext:ICONWARNING Vext:ICONINFORMATION)
  (check (strcat "beep " (itoa s)) nil (VEXT-SYS-BEEP s)))
(check "extra arguments are ignored" nil (VEXT-SYS-BEEP 48 "x" nil))
(check "the sounds heard" '(-1 0 16 32 48 64 48) (ovhost:beeps))
(check-prints "beep, message 29" "VEXT-SYS-BEEP: bad arguments" 'VEXT-SYS-BEEP '())
(foreach args '(() ("x") (1.0) (nil) (70000))
  (check-fails (strcat "beep " (vl-prin1-to-string args)) 'VEXT-SYS-BEEP args))
(check "a refused beep is not heard" 7 (length (ovhost:beeps)))

;; VEXT-SYS-COMMAND: the interpreter's status, the text run as it is.
(check "status 0" 0 (VEXT-SYS-COMMAND "exit 0"))
(check "status 3" 3 (VEXT-SYS-COMMAND "exit 3" "ignored"))
(check "an unknown command" 127 (VEXT-SYS-COMMAND "no-such-command-at-all 2>/dev/null"))
(setq out (strcat tmp "/command.txt"))
(check "redirection and quoting are the shell's" 0
       (VEXT-SYS-COMMAND (strcat "printf '%s|' \"a b\" '$HOME' > '" out "'")))
(check "what the shell wrote" "a b|$HOME|" (file-text out))
(check-prints "command, message 30" "VEXT-SYS-COMMAND: bad arguments" 'VEXT-SYS-COMMAND '(1))
(foreach args '(() (1) (nil))
  (check-fails (strcat "command " (vl-prin1-to-string args)) 'VEXT-SYS-COMMAND args))

;; VEXT-SYS-FOREGROUND brings the host's window to the front and reads no argument.
(ovhost:desktop-clear)
(check "foreground" nil (VEXT-SYS-FOREGROUND))
(check "foreground ignores arguments" nil (VEXT-SYS-FOREGROUND 1 "x"))
(check "the window came to the front twice" '("foreground" "foreground")
       (mapcar 'car (ovhost:desktop-shown)))

;; VEXT-SYS-KEYSTATE: negative while down, bit 1 while a toggle is on.
(ovhost:keys-reset)
(check "caps lock off" 0 (VEXT-SYS-KEYSTATE 20))
(ovhost:key-toggle 20)
(check "caps lock on" 1 (VEXT-SYS-KEYSTATE 20))
(ovhost:key-down 16)
(check-true "shift held" (minusp (VEXT-SYS-KEYSTATE 16)))
(ovhost:key-down 20)
(check "caps lock held and on" -32767 (VEXT-SYS-KEYSTATE 20))
(ovhost:key-down 16 nil)
(ovhost:key-toggle 20 nil)
(check "shift let go" 0 (VEXT-SYS-KEYSTATE 16))
(check "caps lock held, off" -32768 (VEXT-SYS-KEYSTATE 20))
(check "a code outside the keys" 0 (VEXT-SYS-KEYSTATE 1000))
(check-prints "keystate, message 31" "VEXT-SYS-KEYSTATE: bad arguments" 'VEXT-SYS-KEYSTATE
              '(16 1))
(foreach args '(() (16 1) ("A") (16.0) (16 nil))
  (check-fails (strcat "keystate " (vl-prin1-to-string args)) 'VEXT-SYS-KEYSTATE args))

;; VEXT-SYS-PROCID: the host's own id, which a command it runs sees as its parent.
(setq pid (VEXT-SYS-PROCID))
(check-true "a positive id" (> pid 0))
(check "arguments are ignored" pid (VEXT-SYS-PROCID 1 "x"))
(setq out (strcat tmp "/ppid.txt"))
(VEXT-SYS-COMMAND (strcat "echo $PPID > '" out "'"))
(check "the host is the command's parent" (itoa pid) (file-text out))

;; VEXT-SYS-SLEEP: nil; a negative time sleeps 0; extra arguments are ignored.
(check "sleep -5" nil (VEXT-SYS-SLEEP -5))
(check "sleep 0" nil (VEXT-SYS-SLEEP 0))
(check "sleep 100 'x'" nil (VEXT-SYS-SLEEP 100 "x"))
(check-prints "sleep, message 33" "VEXT-SYS-SLEEP: bad arguments" 'VEXT-SYS-SLEEP '("x"))
(foreach args '(() ("x") (1.5) (nil))
  (check-fails (strcat "sleep " (vl-prin1-to-string args)) 'VEXT-SYS-SLEEP args))

;; VEXT-SYS-LASTERR takes no argument.
(check-prints "lasterr, message 32" "VEXT-SYS-LASTERR takes no arguments" 'VEXT-SYS-LASTERR
              '(nil))

(check-done)
