// Number functions. Integer arithmetic wraps at 32 bits as the dialect's does (computed
// unsigned, so overflow is never undefined); a real among the arguments makes the result real.
#include <cmath>
#include <cstdint>
#include <limits>

#include "args.h"
#include "builtins.h"
#include "number_ops.h"
#include "printer.h"

namespace ovhost::lisp {

namespace {

using u32 = std::uint32_t;

// The conversion keeps the low 32 bits as two's complement: 0x80000000 becomes -2147483648.
std::int32_t wrap(u32 v) noexcept {
  return static_cast<std::int32_t>(v);
}
// The way into unsigned arithmetic, undone by wrap: -1 becomes 0xFFFFFFFF.
u32 bits(std::int32_t v) noexcept {
  return static_cast<u32>(v);
}

// The one integer without a positive counterpart, which division has to treat apart.
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

[[noreturn]] void undefinedFor(Interp& interp, const Value& v) {
  interp.raise(u"function undefined for argument: " + interp.print(v, true));
}

// Folds +, - and * over the arguments, in integers until a real appears.
template <class IntOp, class RealOp>
Value fold(Interp& interp, Args args, IntOp intOp, RealOp realOp) {
  // Needs at least one argument; every caller deals with none first. A single argument is answered
  // unchanged.
  const Value& first = args[0];
  numberArg(interp, first);
  bool real = first.type() == Type::Real;
  std::int32_t i = real ? 0 : first.asInt();
  double r = first.asNumber();
  for (std::size_t k = 1; k < args.size(); ++k) {
    const Value& a = args[k];
    numberArg(interp, a);
    // Integers are combined as integers until the first real, so the order matters: (/ 7 2 2.0)
    // computes 7 / 2 = 3 and then 3 / 2.0 = 1.5.
    if (!real && a.type() == Type::Int) {
      i = intOp(i, a.asInt());
      continue;
    }
    if (!real) {
      real = true;
      // The integer result so far carries over into r at the first real; until then r still holds
      // the first argument alone.
      r = i;
    }
    r = realOp(r, a.asNumber());
  }
  return real ? Value::real(r) : Value::integer(i);
}

Value plus(Interp& interp, Args args, void*) {
  if (args.empty()) return Value::integer(0);
  return fold(interp, args, addWrapped, [](double a, double b) { return a + b; });
}

Value minus(Interp& interp, Args args, void*) {
  if (args.empty()) return Value::integer(0);
  // A single argument is negated, which fold would not do. The unsigned subtraction makes the
  // negative of -2147483648 itself.
  if (args.size() == 1) {
    const double r = numberArg(interp, args[0]);
    return args[0].type() == Type::Int ? Value::integer(wrap(0u - bits(args[0].asInt())))
                                       : Value::real(-r);
  }
  return fold(interp, args, subtractWrapped, [](double a, double b) { return a - b; });
}

Value times(Interp& interp, Args args, void*) {
  if (args.empty()) return Value::integer(0);
  return fold(interp, args, multiplyWrapped, [](double a, double b) { return a * b; });
}

// Integers truncate toward zero, so -7 by 2 gives -3. A zero divisor raises for integers and reals
// alike, where a real division would otherwise give an infinity or NaN.
Value divide(Interp& interp, Args args, void*) {
  if (args.empty()) return Value::integer(0);
  return fold(
      interp, args,
      [&](std::int32_t a, std::int32_t b) {
        if (b == 0) interp.raise(u"divide by zero");
        // The true quotient, 2147483648, does not fit, and the plain division would be undefined
        // in C++.
        if (a == kIntMin && b == -1) return kIntMin;  // wraps
        return a / b;
      },
      [&](double a, double b) {
        if (b == 0) interp.raise(u"divide by zero");
        return a / b;
      });
}

Value remFn(Interp& interp, Args args, void*) {
  if (args.empty()) return Value::integer(0);
  return fold(
      interp, args,
      [&](std::int32_t a, std::int32_t b) {
        if (b == 0) interp.raise(u"divide by zero");
        // A remainder by -1 is 0 for every integer; answering it here avoids the undefined kIntMin
        // % -1.
        if (b == -1) return 0;
        // The sign follows the first operand: -7 by 2 leaves -1. std::fmod below does the same for
        // reals.
        return a % b;
      },
      [&](double a, double b) {
        if (b == 0) interp.raise(u"divide by zero");
        return std::fmod(a, b);
      });
}

Value bitNot(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  return Value::integer(~intArg(interp, args[0]));
}

Value onePlus(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  const Value& a = args[0];
  // 2147483647 wraps to -2147483648 here.
  if (a.type() == Type::Int) return Value::integer(addWrapped(a.asInt(), 1));
  return Value::real(numberArg(interp, a) + 1);
}

Value oneMinus(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  const Value& a = args[0];
  if (a.type() == Type::Int) return Value::integer(subtractWrapped(a.asInt(), 1));
  return Value::real(numberArg(interp, a) - 1);
}

Value absFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  const Value& a = args[0];
  if (a.type() == Type::Int) {
    const std::int32_t i = a.asInt();
    // Negating in unsigned keeps this defined for -2147483648, which wraps back to itself and so
    // stays negative.
    return Value::integer(i < 0 ? wrap(0u - bits(i)) : i);
  }
  return Value::real(std::fabs(numberArg(interp, a)));
}

// min and max: integers unless a real is among the arguments.
template <class Better>
Value extreme(Interp& interp, Args args, Better better) {
  // minFn and maxFn differ only in the comparison passed in; with no arguments both give 0.
  if (args.empty()) return Value::integer(0);
  bool real = false;
  // All arguments are looked at before any comparison, because one real anywhere changes both how
  // they compare and the type of the result: max of 1, 2.0 and 3 is 3.0.
  for (const Value& a : args) {
    numberArg(interp, a);
    real = real || a.type() == Type::Real;
  }
  std::size_t best = 0;
  for (std::size_t k = 1; k < args.size(); ++k) {
    const bool takes = real ? better(args[k].asNumber(), args[best].asNumber())
                            : better(args[k].asInt(), args[best].asInt());
    // The comparisons are strict, so among equals the earliest stays.
    if (takes) best = k;
  }
  return real ? Value::real(args[best].asNumber()) : args[best];
}

Value minFn(Interp& interp, Args args, void*) {
  return extreme(interp, args, [](auto a, auto b) { return a < b; });
}

Value maxFn(Interp& interp, Args args, void*) {
  return extreme(interp, args, [](auto a, auto b) { return a > b; });
}

Value gcdFn(Interp& interp, Args args, void*) {
  arity(interp, args, 2, 2);
  const std::int32_t x = intArg(interp, args[0]);
  const std::int32_t y = intArg(interp, args[1]);
  // Magnitudes are taken unsigned, so -2147483648 has one too.
  u32 a = x < 0 ? 0u - bits(x) : bits(x);
  u32 b = y < 0 ? 0u - bits(y) : bits(y);
  // Euclid's steps: 12 and 18 become 18 and 12, then 12 and 6, then 6 and 0, giving 6. When both
  // are 0 the loop does not run and the answer is 0.
  while (b != 0) {
    const u32 t = a % b;
    a = b;
    b = t;
  }
  return Value::integer(wrap(a));
}

Value exptFn(Interp& interp, Args args, void*) {
  arity(interp, args, 2, 2);
  const double base = numberArg(interp, args[0]);
  const double power = numberArg(interp, args[1]);
  // Two integers give an integer, wrapped at 32 bits; a real on either side goes through std::pow
  // below.
  if (args[0].type() == Type::Int && args[1].type() == Type::Int) {
    const std::int32_t b = args[0].asInt();
    std::int32_t p = args[1].asInt();
    // A negative power means a fraction, truncated to an integer: 2 to the -1 is 0. Only 1 and -1
    // keep a value, the latter by whether the power is even or odd, and 0 would divide by zero.
    if (p < 0) {
      if (b == 0) interp.raise(u"divide by zero");
      if (b == 1) return Value::integer(1);
      if (b == -1) return Value::integer(p % 2 == 0 ? 1 : -1);
      return Value::integer(0);
    }
    u32 result = 1;
    u32 square = bits(b);
    // Squares once for each bit of the power and multiplies in the squares whose bit is set. For 3
    // to the 5, binary 101, that is 3 and then 81, giving 243. A power of 0 leaves 1.
    for (u32 e = bits(p); e != 0; e >>= 1) {
      if (e & 1) result *= square;
      square *= square;
    }
    return Value::integer(wrap(result));
  }
  const double r = std::pow(base, power);
  // A NaN that did not come in with the arguments means no real result exists, as for -8.0 to the
  // 0.5; a NaN passed in is handed on.
  if (std::isnan(r) && !std::isnan(base) && !std::isnan(power)) undefinedFor(interp, args[0]);
  return Value::real(r);
}

Value sqrtFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  const double x = numberArg(interp, args[0]);
  // A NaN is not below zero, so it passes through and comes out as NaN.
  if (x < 0) undefinedFor(interp, args[0]);
  return Value::real(std::sqrt(x));
}

Value expFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  return Value::real(std::exp(numberArg(interp, args[0])));
}

Value logFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  const double x = numberArg(interp, args[0]);
  // Written as a negation so that NaN is refused along with zero and the negatives.
  if (!(x > 0)) undefinedFor(interp, args[0]);
  return Value::real(std::log(x));
}

Value sinFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  return Value::real(std::sin(numberArg(interp, args[0])));
}

Value cosFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  return Value::real(std::cos(numberArg(interp, args[0])));
}

Value atanFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 2);
  const double y = numberArg(interp, args[0]);
  if (args.size() == 1) return Value::real(std::atan(y));
  // With two arguments the signs of both choose the quadrant, and a second argument of zero needs
  // no division.
  return Value::real(std::atan2(y, numberArg(interp, args[1])));
}

// A real beyond the 32-bit range stays a real, truncated, as the dialect's fix does.
Value fixFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  if (args[0].type() == Type::Int) return args[0];
  const double t = std::trunc(numberArg(interp, args[0]));
  // The range is tested before the cast, which would be undefined for a value that does not fit.
  // Truncation goes toward zero, so -2.7 gives -2; a NaN fails both comparisons and stays a real.
  if (t >= -2147483648.0 && t <= 2147483647.0) return Value::integer(static_cast<std::int32_t>(t));
  return Value::real(t);
}

Value floatFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  return Value::real(numberArg(interp, args[0]));
}

Value zerop(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  return Interp::boolean(numberArg(interp, args[0]) == 0, interp);
}

Value minusp(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  return Interp::boolean(numberArg(interp, args[0]) < 0, interp);
}

Value numberp(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  return Interp::boolean(args[0].isNumber(), interp);
}

// boole: bit 1 of the operator keeps the bits set in both, 2 those only in the first,
// 4 those only in the second, 8 those in neither.
Value booleFn(Interp& interp, Args args, void*) {
  arity(interp, args, 2, SIZE_MAX);
  const u32 op = bits(intArg(interp, args[0]));
  // Spreads one bit of the operator into a mask of all ones or all zeros, to switch a whole term
  // of the sum below on or off.
  auto mask = [&](u32 bit) { return (op & bit) ? ~0u : 0u; };
  u32 acc = bits(intArg(interp, args[1]));
  // Works from left to right with the result so far as the first operand. Operator 6 is 2 + 4, an
  // exclusive or: 12 and 10 give 4 | 2 = 6. A lone operand is answered unchanged.
  for (std::size_t k = 2; k < args.size(); ++k) {
    const u32 b = bits(intArg(interp, args[k]));
    acc = (acc & b & mask(1)) | (acc & ~b & mask(2)) | (~acc & b & mask(4)) | (~acc & ~b & mask(8));
  }
  return Value::integer(wrap(acc));
}

Value logandFn(Interp& interp, Args args, void*) {
  if (args.empty()) return Value::integer(0);
  // All ones leave the first operand unchanged; the case without arguments is answered before, or
  // it would give -1.
  u32 acc = ~0u;
  for (const Value& a : args)
    acc &= bits(intArg(interp, a));
  return Value::integer(wrap(acc));
}

Value logiorFn(Interp& interp, Args args, void*) {
  u32 acc = 0;
  for (const Value& a : args)
    acc |= bits(intArg(interp, a));
  return Value::integer(wrap(acc));
}

Value lshFn(Interp& interp, Args args, void*) {
  arity(interp, args, 0, 2);
  if (args.empty()) return Value::integer(0);
  // The shift works on the unsigned bits, so zeros come in from the left: -1 shifted by -1 gives
  // 2147483647, not -1.
  const u32 v = bits(intArg(interp, args[0]));
  const std::int32_t n = args.size() > 1 ? intArg(interp, args[1]) : 0;
  // Shifting a 32-bit value by 32 or more is undefined in C++, so the answer is given here. This
  // also keeps -n below from overflowing.
  if (n >= 32 || n <= -32) return Value::integer(0);
  return Value::integer(wrap(n >= 0 ? v << n : v >> -n));
}

// The order of two arguments of a comparison: <0, 0, >0; numbers by value, strings by
// their units. equality is true for = and /=, which also compare other values by identity.
int compareArgs(Interp& interp, const Value& a, const Value& b, bool equality, bool& comparable) {
  comparable = true;
  if (a.isNumber() && b.isNumber()) {
    if (a.type() == Type::Int && b.type() == Type::Int) {
      return a.asInt() < b.asInt() ? -1 : (a.asInt() > b.asInt() ? 1 : 0);
    }
    // With a real on either side both are compared as doubles, so 1 equals 1.0.
    const double x = a.asNumber();
    const double y = b.asNumber();
    if (x < y) return -1;
    if (x > y) return 1;
    if (x == y) return 0;
    // None of the three tests holds for NaN; the 0 answered next to a false comparable does not
    // mean equal.
    comparable = false;  // NaN
    return 0;
  }
  if (a.type() == Type::Str && b.type() == Type::Str) {
    const int c = stringOf(a).compare(stringOf(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (equality) {
    // Values of different or other types never raise for = and /=: they count as equal when they
    // are the same object and otherwise as not comparable.
    comparable = a.eq(b);
    return 0;
  }
  // The first argument sets the expected type and the second is blamed: 1 against a string reports
  // the string as no number. Only when the first is neither number nor string is it blamed itself.
  if (a.isNumber()) interp.badArgument(u"numberp", b);
  if (a.type() == Type::Str) interp.badArgument(u"stringp", b);
  interp.badArgument(u"numberp", a);
}

// Each successive pair must satisfy the test.
template <class Test>
Value chain(Interp& interp, Args args, bool equality, Test test) {
  // A single argument passes without any check of its type.
  arity(interp, args, 1, SIZE_MAX);
  // Stops at the first pair that fails, so arguments after it are not checked either. Only
  // neighbours are compared: /= over 1, 2 and 1 answers t.
  for (std::size_t k = 1; k < args.size(); ++k) {
    bool comparable = true;
    const int c = compareArgs(interp, args[k - 1], args[k], equality, comparable);
    if (!test(c, comparable)) return Value();
  }
  return interp.t();
}

Value numEq(Interp& interp, Args args, void*) {
  return chain(interp, args, true, [](int c, bool ok) { return ok && c == 0; });
}
Value numNe(Interp& interp, Args args, void*) {
  // What cannot be compared counts as different, so a NaN is /= to everything, itself included.
  return chain(interp, args, true, [](int c, bool ok) { return !ok || c != 0; });
}
Value numLt(Interp& interp, Args args, void*) {
  // The orderings pass false for equality, so mixed or unordered types raise instead of answering
  // nil; a NaN satisfies none of them.
  return chain(interp, args, false, [](int c, bool ok) { return ok && c < 0; });
}
Value numGt(Interp& interp, Args args, void*) {
  return chain(interp, args, false, [](int c, bool ok) { return ok && c > 0; });
}
Value numLe(Interp& interp, Args args, void*) {
  return chain(interp, args, false, [](int c, bool ok) { return ok && c <= 0; });
}
Value numGe(Interp& interp, Args args, void*) {
  return chain(interp, args, false, [](int c, bool ok) { return ok && c >= 0; });
}

struct Entry {
  const char16_t* name;
  SubrFn fn;
};

// The functions with an IntegerOp are also listed in integerOpOf, by their address; replacing one
// here means changing it there too.
const Entry kNumbers[] = {
    {u"+", plus},        {u"-", minus},         {u"*", times},         {u"/", divide},
    {u"rem", remFn},     {u"~", bitNot},        {u"1+", onePlus},      {u"1-", oneMinus},
    {u"abs", absFn},     {u"min", minFn},       {u"max", maxFn},       {u"gcd", gcdFn},
    {u"expt", exptFn},   {u"sqrt", sqrtFn},     {u"exp", expFn},       {u"log", logFn},
    {u"sin", sinFn},     {u"cos", cosFn},       {u"atan", atanFn},     {u"fix", fixFn},
    {u"float", floatFn}, {u"zerop", zerop},     {u"minusp", minusp},   {u"numberp", numberp},
    {u"boole", booleFn}, {u"logand", logandFn}, {u"logior", logiorFn}, {u"lsh", lshFn},
    {u"=", numEq},       {u"/=", numNe},        {u"<", numLt},         {u">", numGt},
    {u"<=", numLe},      {u">=", numGe},
};

}  // namespace

// Finds the operation by comparing function addresses, not names, so it holds whatever symbol the
// function was reached through. Functions outside the list, divide and remFn among them, answer
// None.
IntegerOp integerOpOf(SubrFn fn) noexcept {
  const struct {
    SubrFn fn;
    IntegerOp op;
  } ops[] = {
      {plus, IntegerOp::Add},           {minus, IntegerOp::Subtract},
      {times, IntegerOp::Multiply},     {onePlus, IntegerOp::Increment},
      {oneMinus, IntegerOp::Decrement}, {numEq, IntegerOp::Equal},
      {numNe, IntegerOp::NotEqual},     {numLt, IntegerOp::Less},
      {numGt, IntegerOp::Greater},      {numLe, IntegerOp::LessEqual},
      {numGe, IntegerOp::GreaterEqual},
  };
  for (const auto& o : ops) {
    if (o.fn == fn) return o.op;
  }
  return IntegerOp::None;
}

void registerNumberBuiltins(Interp& interp) {
  for (const Entry& e : kNumbers)
    interp.defineSubr(e.name, e.fn);
}

}  // namespace ovhost::lisp
