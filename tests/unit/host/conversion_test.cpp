// Values crossing between LISP and a module: the argument chain a handler reads, and the
// values that ovedRetList and ovedRetVal make of chains.
#include <gtest/gtest.h>

#include <vector>

#include "interp.h"
#include "lisp_resbuf.h"
#include "ov/ovut.h"
#include "ovwin/text.h"

namespace {

using ovhost::lisp::Interp;
using ovhost::lisp::Value;

// The least an interpreter needs to read and print values: output is dropped and no system
// variable is known.
class QuietHost : public ovhost::lisp::InterpHost {
 public:
  void write(std::u16string_view) override {}
  bool getSysvar(std::u16string_view, Value&) override { return false; }
  std::u16string setSysvar(std::u16string_view, const Value&) override { return u"no"; }
};

class ConversionTest : public ::testing::Test {
 protected:
  Value read(std::u16string_view text) { return interp_.readOne(text); }
  std::vector<int> typesOf(std::u16string_view args) {
    // The text is one list whose items are the separate arguments, so "(1 2)" means two numbers
    // and "((1 2))" a single list. It is read but not evaluated, so symbols stay symbols.
    const Value list = read(args);
    std::vector<Value> values;
    for (Value p = list; p.isCons(); p = p.cdr())
      values.push_back(p.car());
    resbuf* chain = ovhost::argumentsToChain(values);
    std::vector<int> t;
    for (resbuf* n = chain; n; n = n->next)
      t.push_back(n->type);
    // This overload's chain belongs to the caller, so it is released once its types have been
    // copied. For no arguments the loop above does not run.
    ovutRelRb(chain);
    return t;
  }
  std::string roundTrip(std::u16string_view args) {
    const Value list = read(args);
    std::vector<Value> values;
    for (Value p = list; p.isCons(); p = p.cdr())
      values.push_back(p.car());
    resbuf* chain = ovhost::argumentsToChain(values);
    // The result is printed after the chain has been released, so the values must hold their own
    // copies of the texts.
    const Value back = ovhost::chainToList(interp_, chain);
    ovutRelRb(chain);
    return ovwin::toUtf8(interp_.print(back, true));
  }

  // Declared before interp_, which is built on it: members are constructed in this order and
  // destroyed in reverse, so the host outlives the interpreter.
  QuietHost host_;
  Interp interp_{host_};
};

TEST_F(ConversionTest, ArgumentsTakeTheTypesTheDesignLists) {
  // Integers that fit 16 bits are shorts: 32767 is the last one, and 32768 already becomes a long.
  EXPECT_EQ(typesOf(u"(1 -32768 32767 32768 -40000 1.5 \"s\" T nil)"),
            (std::vector<int>{kResShort, kResShort, kResShort, kResLong, kResLong, kResReal,
                              kResText, kResT, kResNil}));
  // Lists of exactly two or three numbers, integers and reals mixed, become a single point node.
  // Four numbers, or a text among them, keep the list framed by begin and end.
  EXPECT_EQ(
      typesOf(u"((1 2) (1 2.5 3) (1 2 3 4) (\"a\" 1))"),
      (std::vector<int>{kResPoint2d, kResPoint3d, kResListBegin, kResShort, kResShort, kResShort,
                        kResShort, kResListEnd, kResListBegin, kResText, kResShort, kResListEnd}));
  // In a pair the marker stands between the two halves. The rule for points also holds inside
  // lists: (3 4) within its outer list is one point node.
  EXPECT_EQ(typesOf(u"((1 . 2) ((3 4)))"),
            (std::vector<int>{kResListBegin, kResShort, kResDottedPair, kResShort, kResListEnd,
                              kResListBegin, kResPoint2d, kResListEnd}));
  // A symbol other than T still yields a node, so the arguments after it keep their places.
  EXPECT_EQ(typesOf(u"(SOMESYMBOL)"), (std::vector<int>{kResNone}));
  EXPECT_TRUE(typesOf(u"()").empty());
}

TEST_F(ConversionTest, ChainsComeBackAsTheValuesTheyCarry) {
  EXPECT_EQ(roundTrip(u"(1 100000 \"x\" T (1.0 2.0))"), "(1 100000 \"x\" T (1.0 2.0))");
  EXPECT_EQ(roundTrip(u"((1 . 2) (a b))"), "((1 . 2) nil)");  // symbols carry nothing
  // Texts of one-byte units are widened into the chain; wider ones are copied as they are.
  EXPECT_EQ(roundTrip(u"(\"h\u00e9\" \"\u0100z\" \"\u00ff\" \"\")"),
            "(\"h\xc3\xa9\" \"\xc4\x80z\" \"\xc3\xbf\" \"\")");
  // A single list argument is one framed list, which comes back as that list.
  EXPECT_EQ(roundTrip(u"(((1 \"a\") 2))"), "((1 \"a\") 2)");
  // With a second argument the chain is no longer one framed list, so the result is a list of both
  // items.
  EXPECT_EQ(roundTrip(u"(((1 \"a\") 2) 3)"), "(((1 \"a\") 2) 3)");
}

TEST_F(ConversionTest, OneFramedListIsThatListAndItemsAloneFormOne) {
  resbuf* framed = ovutBuildList(kResListBegin, kResShort, 1, kResText, u"a", kResListEnd, 0);
  EXPECT_EQ(ovwin::toUtf8(interp_.print(ovhost::chainToList(interp_, framed), true)), "(1 \"a\")");
  ovutRelRb(framed);
  // A frame with nothing in it is the empty list, which is nil.
  resbuf* empty = ovutBuildList(kResListBegin, kResListEnd, 0);
  EXPECT_TRUE(ovhost::chainToList(interp_, empty).isNil());
  ovutRelRb(empty);
  const double a[3] = {0, 0, 0}, b[3] = {1, 2, 3};
  // Without a frame around them, the top-level items themselves become the elements of the result.
  resbuf* corners = ovutBuildList(kResPoint3d, a, kResPoint3d, b, 0);
  EXPECT_EQ(ovwin::toUtf8(interp_.print(ovhost::chainToList(interp_, corners), true)),
            "((0.0 0.0 0.0) (1.0 2.0 3.0))");
  ovutRelRb(corners);
  // Drawing data comes back as (code . value) pairs.
  resbuf* items = ovutBuildList(1, u"text", 40, 2.5, 70, 7, 0);
  EXPECT_EQ(ovwin::toUtf8(interp_.print(ovhost::chainToList(interp_, items), true)),
            "((1 . \"text\") (40 . 2.5) (70 . 7))");
  ovutRelRb(items);
}

// Lists nest without limit both ways: a million levels become a million list-begins and
// come back as the same million levels.
TEST_F(ConversionTest, ListsOfAnyDepthConvertBothWays) {
  constexpr int kDepth = 1000000;
  Value deep = ovhost::lisp::makeString(u"a");
  // Each round wraps the value in a one-item list. The innermost item is a text, so no level can
  // turn into a point and each one needs its own begin and end.
  for (int i = 0; i < kDepth; ++i)
    deep = ovhost::lisp::cons(deep, Value());
  // No release follows as in the other tests: the nodes live with the store, which must outlast
  // every use of the chain.
  ovhost::ArgumentStore store;
  // The 7 keeps the chain from being a single framed list, so the result is (deep 7). It also
  // shows that the conversion goes on properly after the last list-end.
  const Value args[] = {deep, Value::integer(7)};
  const resbuf* chain = ovhost::argumentsToChain(args, store);
  int begins = 0;
  int ends = 0;
  const resbuf* last = nullptr;
  for (const resbuf* n = chain; n; n = n->next) {
    begins += n->type == kResListBegin;
    ends += n->type == kResListEnd;
    last = n;
  }
  EXPECT_EQ(begins, kDepth);
  EXPECT_EQ(ends, kDepth);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->type, kResShort);

  const Value back = ovhost::chainToList(interp_, chain);  // (deep 7)
  int depth = 0;
  // The walk down is a loop because a recursive one could exhaust the stack at this depth. It ends
  // at the text, the first value that is not a cons.
  Value p = back.car();
  for (; p.isCons(); p = p.car())
    ++depth;
  EXPECT_EQ(depth, kDepth);
  EXPECT_EQ(ovwin::toUtf8(interp_.print(p, true)), "\"a\"");
  EXPECT_EQ(ovwin::toUtf8(interp_.print(back.cdr(), true)), "(7)");
}

TEST_F(ConversionTest, BuildListRefusesValuesThatDoNotSuitTheirCodes) {
  // A refused list is null as a whole, with no partial chain to release.
  EXPECT_EQ(ovutBuildList(kResText, 5, 0), nullptr);
  EXPECT_EQ(ovutBuildList(kResPoint3d, u"x", 0), nullptr);
  EXPECT_EQ(ovutBuildList(kResShort, 1), nullptr);  // no final 0
}

}  // namespace
