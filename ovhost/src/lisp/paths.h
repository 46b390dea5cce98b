// File names that scripts give (Windows drive form or POSIX) as POSIX paths, and back.
#pragma once

#include <string>
#include <string_view>

namespace ovhost::lisp {

// The platform's path mapping: "Z:\a\b.lsp" is "/a/b.lsp", other drive letters go through
// the configured drive mappings, both separators are accepted, relative names are taken from
// the current folder. Empty for a name that reaches nothing (an unmapped drive).
std::string posixPathOf(std::u16string_view name);

// An absolute path in the drive form ("Z:\a\b.lsp"), relative paths taken from the
// current folder.
std::u16string driveFormOf(const std::string& posixPath);

// The path of an existing regular file of that name, or of the name with ".lsp" added
// when it has no extension; empty when there is none.
std::string existingLispFile(std::u16string_view name);

}  // namespace ovhost::lisp
