// A module cannot be unloaded while its own code is on the stack, but can be while a
// script runs: the script's later calls of its functions fail cleanly.
#include <gtest/gtest.h>

#include "ov/oved.h"
#include "ov/rx.h"
#include "ovhost/host.h"
#include "ovwin/text.h"

namespace {

std::uint32_t kept = 0;
std::u16string unloadAnswer;

std::uint32_t version(std::uint32_t value) {
  return ovrxHandshakeAnswer(kept, value);
}

// UNLOAD-ME asks the host to unload this very module from inside its handler.
int unloadMe() {
  std::u16string why;
  const bool ok = ovhost::Host::current()->unloadModule(u"self", &why);
  unloadAnswer = ok ? u"unloaded" : why;
  ovedRetT();
  return kFuncResult;
}

int answer() {
  ovedRetInt(42);
  return kFuncResult;
}

std::int32_t entry(std::int32_t message, void* appId) {
  if (message == kEntryInitModule) ovrxUnlockApplication(appId);
  if (message == kEntryLoadDocument) {
    if (ovedDefun(u"UNLOAD-ME", 0) == kStatusNormal) ovedRegFunc(unloadMe, 0);
    if (ovedDefun(u"ANSWER", 1) == kStatusNormal) ovedRegFunc(answer, 1);
  }
  return kEntryOk;
}

TEST(Unload, RefusedFromTheModulesOwnCodeAllowedFromAScript) {
  ovhost::Host host(ovhost::HostOptions{false});
  const ovhost::DocumentId doc = host.openDocument(u"A.pln");
  ASSERT_TRUE(host.loadLinkedModule(u"self", entry, version));

  EXPECT_EQ(host.eval(doc, u"(UNLOAD-ME)").value, u"T");
  EXPECT_EQ(ovwin::toUtf8(unloadAnswer), "the module's own code is running");
  EXPECT_EQ(host.modules().size(), 1u);

  // From the script itself: the module goes, and a function value kept from before fails
  // as a LISP error instead of calling into it.
  const ovhost::EvalOutcome r =
      host.eval(doc,
                u"(setq kept ANSWER) (ovhost:module-unload \"self\") "
                u"(list (type ANSWER) (vl-catch-all-error-p (vl-catch-all-apply kept nil)))");
  ASSERT_TRUE(r.ok) << ovwin::toUtf8(r.error);
  EXPECT_EQ(r.value, u"(nil T)");
  EXPECT_TRUE(host.modules().empty());
}

std::int32_t lockedEntry(std::int32_t, void*) {
  return kEntryOk;
}

TEST(Unload, AModuleThatNeverUnlockedItselfStaysUntilTheHostEnds) {
  ovhost::Host host(ovhost::HostOptions{false});
  host.openDocument(u"A.pln");
  ASSERT_TRUE(host.loadLinkedModule(u"locked", lockedEntry, version));
  std::u16string why;
  EXPECT_FALSE(host.unloadModule(u"locked", &why));
  EXPECT_EQ(ovwin::toUtf8(why), "the module has not allowed the host to unload it");
  EXPECT_EQ(host.modules().size(), 1u);
}

}  // namespace
