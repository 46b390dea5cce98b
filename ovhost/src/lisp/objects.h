// The heap objects that only the interpreter makes: LISP functions, open files and the
// error objects of vl-catch-all-apply.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "value.h"

namespace ovhost::lisp {

class Body;

// A function defined in LISP (defun or lambda). Parameters and locals are bound
// dynamically for the time of a call. From its second call on, the body runs prepared
// (compiled.h): a lambda made afresh for each call is never prepared in vain.
class UsubrObj final : public Object {
 public:
  UsubrObj() noexcept;
  ~UsubrObj();
  Symbol* name = nullptr;  // none for a lambda
  std::vector<Symbol*> params;
  std::vector<Symbol*> locals;
  Value body;  // the list of forms
  mutable std::unique_ptr<Body> prepared;
  mutable std::uint32_t calls = 0;
};

// A file opened by open; closed by close or when the last reference goes.
class FileObj final : public Object {
 public:
  FileObj(std::FILE* f, bool w) noexcept : Object(Type::File), file(f), writing(w) {}
  ~FileObj() {
    if (file) std::fclose(file);
  }
  std::FILE* file;
  bool writing;
  bool started = false;  // a reader has looked for the byte-order mark
};

// What vl-catch-all-apply answers for an error.
class CatchErrorObj final : public Object {
 public:
  explicit CatchErrorObj(std::u16string m) : Object(Type::CatchError), message(std::move(m)) {}
  std::u16string message;
};

}  // namespace ovhost::lisp
