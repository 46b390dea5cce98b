// Selection sets that cross into a module and back: a set a module answers is held like any
// other value naming it, and a name a module kept past the set's life names no set.
#include <gtest/gtest.h>

#include "ov/oved.h"
#include "ov/resbuf.h"
#include "ov/rx.h"
#include "ovhost/host.h"
#include "ovwin/text.h"

namespace {

std::uint32_t kept = 0;
resbuf keptName{};  // the last set that PASS-SET was given

std::uint32_t version(std::uint32_t value) {
  return ovrxHandshakeAnswer(kept, value);
}

// (PASS-SET ss) answers its set and remembers its name; (OLD-SET) answers that name again.
int passSet() {
  const resbuf* args = ovedGetArgs();
  if (!args || args->type != kResPickSet) return kFuncError;
  keptName = *args;
  keptName.next = nullptr;
  ovedRetVal(args);
  return kFuncResult;
}

int oldSet() {
  ovedRetVal(&keptName);
  return kFuncResult;
}

std::int32_t entry(std::int32_t message, void* appId) {
  if (message == kEntryInitModule) ovrxUnlockApplication(appId);
  if (message == kEntryLoadDocument) {
    if (ovedDefun(u"PASS-SET", 0) == kStatusNormal) ovedRegFunc(passSet, 0);
    if (ovedDefun(u"OLD-SET", 1) == kStatusNormal) ovedRegFunc(oldSet, 1);
  }
  return kEntryOk;
}

TEST(SelectionSetLife, ASetFromAModuleIsHeldAndAStaleNameFindsNothing) {
  ovhost::Host host(ovhost::HostOptions{false});
  const ovhost::DocumentId doc = host.openDocument(u"A.pln");
  ASSERT_TRUE(host.loadLinkedModule(u"sets", entry, version));
  auto eval = [&](std::u16string_view text) {
    const ovhost::EvalOutcome r = host.eval(doc, text);
    return r.ok ? ovwin::toUtf8(r.value) : "error: " + ovwin::toUtf8(r.error);
  };

  // Only the call's argument named the new set; the value the module answers holds it.
  EXPECT_EQ(eval(u"(entmake '((0 . \"POINT\") (10 1 2))) "
                 u"(setq s (PASS-SET (ssadd (entlast)))) "
                 u"(list (sslength s) (ovhost:selection-sets))"),
            "(1 1)");
  EXPECT_EQ(eval(u"(setq s nil) (ovhost:selection-sets)"), "0");
  // The module answers the freed set's name: a value that names no set, refused by the
  // set functions instead of reaching freed members.
  EXPECT_EQ(eval(u"(list (type (OLD-SET)) (vl-catch-all-error-p "
                 u"(vl-catch-all-apply 'sslength (list (OLD-SET)))) (ovhost:selection-sets))"),
            "(PICKSET T 0)");
}

}  // namespace
