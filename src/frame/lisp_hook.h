// The LISP reactor: while help traps exist it is attached to the editor and records which
// LISP command runs, so that F1 during it finds that command's trap.
#pragma once

#include <string>

#include "frame/editor_reactor.h"

namespace vext {

class LispHook : public VextEditorReactor {
 public:
  ~LispHook() override = default;
  // Marks LISP as running; a form such as "(C:MYCMD)" names the LISP command C:MYCMD.
  void lispWillStart(const WCHAR* firstLine) override;
  void lispEnded() override;
  void lispCancelled() override;

  // A LISP evaluation is under way.
  bool lispActive = false;
  // The latest LISP command that started; kept when LISP ends.
  std::u16string lispCommand;
};

// The module's one LISP reactor, made when the process loads the module and detached, if it
// still is attached, when the process lets the module go.
extern LispHook lispHook;

}  // namespace vext
