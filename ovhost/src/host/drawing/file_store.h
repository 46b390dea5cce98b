// Drawing files on disk: reading one whole, and saving one so that a crash never leaves a
// half-written drawing and the previous file stays as its backup.
#pragma once

#include <string>

namespace ovhost::db {

// The backup's name for a drawing's path: "bak" in place of the last three characters of
// the file's name ("site.pln" -> "site.bak"); a name of fewer than three characters gets
// ".bak" added. Equal to the path itself for a file whose name already ends in "bak".
std::string backupPathFor(const std::string& path);

// Reads the whole file; false with the reason.
bool readWholeFile(const std::string& path, std::string& text, std::u16string& why);

// Saves the text as the file at path: written beside it in the same folder and flushed to
// disk, the existing file (if any) kept as its backup (replacing an older backup), the new
// file renamed into place, and the folder flushed. On failure nothing of the old file and
// its backup has changed: false with the reason. A read-only existing file is not replaced.
bool saveFileAtomically(const std::string& path, const std::string& text, std::u16string& why);

}  // namespace ovhost::db
