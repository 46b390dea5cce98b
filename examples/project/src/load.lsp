;;; Loads the project's sources. Paths are from the project's folder, where ovhost is started.
(load "src/sheets.lsp")
