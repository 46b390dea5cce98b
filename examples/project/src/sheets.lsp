;;; Sheets: names of drawing sheets such as "A-007", checking names that users type, the plans
;;; of a folder, and the sheet prefix kept in the user's profile.

(setq sheet:default-prefix "A")

;; The name of sheet number n with a prefix: the number has three digits at least.
(defun sheet:name (prefix n / digits)
  (setq digits (itoa n))
  (while (< (strlen digits) 3) (setq digits (strcat "0" digits)))
  (VEXT-STR-FORMAT "%1-%2" (strcase prefix) digits))

;; T when a name is a sheet name: one or two letters, a dash and three digits or more, in
;; either case.
(defun sheet:valid-p (name)
  (and (= (type name) 'STR)
       (VEXT-STR-WCMATCH name "@-###*,@@-###*")
       (VEXT-STR-WCMATCH (substr name (+ 2 (VEXT-STR-FIND "-" name))) "#*")))

;; The number of a sheet name, nil when it is none.
(defun sheet:number (name)
  (if (sheet:valid-p name) (atoi (substr name (1+ (VEXT-STR-FIND "-" name))))))

;; The plans of a folder (drive form or POSIX), their file names only, in sheet order.
(defun sheet:plans (folder / names)
  (foreach path (VEXT-FILE-DIR "*.pln" folder)
    (setq names (cons (VEXT-STR-REPLACE "^.*\\\\" "" path nil T) names)))
  (vl-sort names '(lambda (a b) (minusp (VEXT-STR-COLLATE a b)))))

;; The next free sheet name in a folder of plans.
(defun sheet:next (folder prefix / highest n)
  (setq highest 0)
  (foreach file (sheet:plans folder)
    (setq n (sheet:number (VEXT-STR-REPLACE "\\.pln$" "" file T T)))
    (if (and n (> n highest)) (setq highest n)))
  (sheet:name prefix (1+ highest)))

;; The prefix the user chose, kept in the profile; the default until one is chosen.
(defun sheet:prefix (/ kept)
  (if (setq kept (VEXT-VAR-GETVAR "SHEET_PREFIX" Vext:VARPRO)) kept sheet:default-prefix))

(defun sheet:set-prefix (prefix)
  (if (not (VEXT-STR-WCMATCH prefix "@,@@")) (exit))
  (VEXT-VAR-SETVAR "SHEET_PREFIX" (strcase prefix) Vext:VARPRO))
