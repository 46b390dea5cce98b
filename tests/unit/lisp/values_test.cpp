// Freeing values: without recursion, and also after the thread's own destructors have run
// (a static or thread-local interpreter that goes at exit).
#include <thread>

#include "lisp_fixture.h"

namespace lisptest {

namespace {

using ovhost::lisp::cons;
using ovhost::lisp::ListBuilder;

TEST(Values, AreFreedAfterTheThreadsOwnDestructors) {
  std::thread([] {
    // Made before the thread's first free, so it is destroyed after what that free set up.
    thread_local Value holder;
    { const Value first = cons(Value(), Value()); }
    ListBuilder b;
    for (int i = 0; i < 1000; ++i)
      b.add(cons(Value::integer(i), cons(Value(), Value())));
    holder = b.take();
  }).join();
}

TEST(Values, AMillionDeepListIsFreedWithoutRecursion) {
  Value deep;
  for (int i = 0; i < 1000000; ++i)
    deep = cons(std::move(deep), Value());
  deep = Value();
  EXPECT_TRUE(deep.isNil());
}

}  // namespace

}  // namespace lisptest
