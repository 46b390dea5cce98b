// The integer arithmetic of the number functions. The functions compute with these, and so
// do prepared calls (compiled.h) of +, -, *, 1+, 1- and the comparisons, which compute the
// answer in place when every argument is an integer.
#pragma once

#include <cstdint>

#include "interp.h"

namespace ovhost::lisp {

// Integer arithmetic wraps at 32 bits (computed unsigned, so overflow is never undefined).
inline std::int32_t addWrapped(std::int32_t a, std::int32_t b) noexcept {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t subtractWrapped(std::int32_t a, std::int32_t b) noexcept {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline std::int32_t multiplyWrapped(std::int32_t a, std::int32_t b) noexcept {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

enum class IntegerOp : std::uint8_t {
  None,
  Add,        // (+ a b)
  Subtract,   // (- a b)
  Multiply,   // (* a b)
  Increment,  // (1+ a)
  Decrement,  // (1- a)
  Equal,      // (= a b)
  NotEqual,   // (/= a b)
  Less,       // (< a b)
  Greater,    // (> a b)
  LessEqual,  // (<= a b)
  GreaterEqual,
};

// The operation that a built-in number function performs on integer arguments; None for
// any other function.
IntegerOp integerOpOf(SubrFn fn) noexcept;

// How many arguments the operation takes.
inline int operandsOf(IntegerOp op) noexcept {
  return op == IntegerOp::Increment || op == IntegerOp::Decrement ? 1 : 2;
}

// The answer of the operation for integers a (and b).
inline Value integerResult(IntegerOp op, const Interp& interp, std::int32_t a,
                           std::int32_t b) noexcept {
  switch (op) {
    case IntegerOp::Add:
      return Value::integer(addWrapped(a, b));
    case IntegerOp::Subtract:
      return Value::integer(subtractWrapped(a, b));
    case IntegerOp::Multiply:
      return Value::integer(multiplyWrapped(a, b));
    case IntegerOp::Increment:
      return Value::integer(addWrapped(a, 1));
    case IntegerOp::Decrement:
      return Value::integer(subtractWrapped(a, 1));
    case IntegerOp::Equal:
      return Interp::boolean(a == b, interp);
    case IntegerOp::NotEqual:
      return Interp::boolean(a != b, interp);
    case IntegerOp::Less:
      return Interp::boolean(a < b, interp);
    case IntegerOp::Greater:
      return Interp::boolean(a > b, interp);
    case IntegerOp::LessEqual:
      return Interp::boolean(a <= b, interp);
    case IntegerOp::GreaterEqual:
      return Interp::boolean(a >= b, interp);
    case IntegerOp::None:
      break;
  }
  return Value();
}

}  // namespace ovhost::lisp
