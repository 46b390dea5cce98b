// Forms prepared once for running many times: the bodies of loops and of functions defined
// in LISP. Preparing a form decides what can be decided before it runs (which control form
// a head names, which argument is a constant or a variable), so that each turn of a loop
// goes straight to the work. Everything that can change between turns is still looked at
// on every run: a head's function is read from its symbol on each call, and a control form
// checks that its name still names it, else the form is evaluated as a plain form would be.
// A prepared form means exactly what evaluating the form means, errors included.
#pragma once

#include <memory>

#include "interp.h"

namespace ovhost::lisp {

class Code {
 public:
  virtual ~Code() = default;
  virtual Value run(Interp& interp) const = 0;
};

using CodePtr = std::unique_ptr<Code>;

// A form prepared for running.
CodePtr prepare(Interp& interp, const Value& form);

// The forms of a body (the proper part of a list of forms), run in order as progn runs them.
class Body {
 public:
  Body(Interp& interp, const Value& forms);
  ~Body();
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;
  Value run(Interp& interp) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ovhost::lisp
