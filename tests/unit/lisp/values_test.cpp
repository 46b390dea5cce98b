// Freeing values: without recursion, and also after the thread's own destructors have run
// (a static or thread-local interpreter that goes at exit). Each value holds a probe object
// that counts its own destruction, so a value that is never freed shows.
#include <memory>
#include <span>
#include <string>
#include <thread>

#include "lisp_fixture.h"

namespace lisptest {

namespace {

using ovhost::lisp::cons;
using ovhost::lisp::ListBuilder;

// A module's function that nothing here calls; its destructor counts. A value naming it
// owns it alone, so the function goes exactly when the value is freed.
class Probe final : public ovhost::lisp::ExternalFunction {
 public:
  explicit Probe(int& freed) noexcept : freed_(freed) {}
  ~Probe() override { ++freed_; }
  Value call(ovhost::lisp::Interp&, std::span<const Value>) override { return Value(); }
  const std::u16string& name() const override { return name_; }

 private:
  int& freed_;
  std::u16string name_ = u"PROBE";
};

Value probe(int& freed) {
  return Value::object(new ovhost::lisp::ExternalObj(std::make_shared<Probe>(freed)));
}

TEST(Values, AreFreedAfterTheThreadsOwnDestructors) {
  int freed = 0;
  std::thread([&freed] {
    // Made before the thread's first free, so it is destroyed after what that free set up.
    thread_local Value holder;
    { const Value first = cons(probe(freed), Value()); }
    ListBuilder b;
    for (int i = 0; i < 1000; ++i)
      b.add(cons(Value::integer(i), probe(freed)));
    holder = b.take();
  }).join();
  EXPECT_EQ(freed, 1001);
}

TEST(Values, AMillionDeepListIsFreedWithoutRecursion) {
  int freed = 0;
  Value deep;
  for (int i = 0; i < 1000000; ++i)
    deep = cons(std::move(deep), probe(freed));
  EXPECT_EQ(freed, 0);
  deep = Value();
  EXPECT_EQ(freed, 1000000);
}

}  // namespace

}  // namespace lisptest
