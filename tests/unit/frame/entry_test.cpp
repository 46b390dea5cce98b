// The module's entry points driven by the host as a linked module: the lifecycle messages,
// the records and definitions per document, the function codes, unknown messages, the
// handshake, and the reporter with its resource-module scopes.
#include <gtest/gtest.h>

#include "frame/doc_records.h"
#include "frame/messages.h"
#include "frame/module_state.h"
#include "frame/save_hook.h"
#include "host_state.h"
#include "ov/ovut.h"
#include "ovhost/host.h"
#include "ovwin/desktop.h"
#include "ovwin/resource.h"
#include "ovwin/text.h"
#include "support/module_host.h"

namespace {

// The base fixture supplies a host with the module loaded and document_ open, so a test here
// starts with one record and one set of definitions in place.
class EntryTest : public test::ModuleHostTest {
 protected:
  // Records hold a document's address as an untyped pointer, so the host's id is turned into that
  // address for comparing.
  const void* doc(ovhost::DocumentId id) { return ovhost::hostState()->find(id); }
};

TEST_F(EntryTest, EachDocumentGetsItsRecordAndClosingRemovesOnlyIts) {
  const ovhost::DocumentId second = host_->openDocument(u"B.pln");
  ASSERT_NE(vext::documentRecords.head(), nullptr);
  // The newest document stands at the head. Closing document_ therefore removes the last node, and
  // closing the third document further down removes the head.
  EXPECT_EQ(vext::documentRecords.head()->document, doc(second));
  EXPECT_EQ(vext::documentRecords.head()->next->document, doc(document_));

  // Closing the older document leaves the newer one's record and functions working.
  ASSERT_TRUE(host_->closeDocument(document_));
  EXPECT_EQ(vext::documentRecords.head()->document, doc(second));
  EXPECT_EQ(vext::documentRecords.head()->next, nullptr);
  // The functions are defined per document, so the call is made in the document that stays open.
  EXPECT_EQ(host_->eval(second, u"(VEXT-UTIL-VER)").value, u"1.38");

  // And closing the newest (the head) leaves the older one.
  const ovhost::DocumentId third = host_->openDocument(u"C.pln");
  ASSERT_TRUE(host_->closeDocument(third));
  EXPECT_EQ(vext::documentRecords.head()->document, doc(second));
  EXPECT_EQ(vext::documentRecords.head()->next, nullptr);
  EXPECT_EQ(host_->eval(second, u"Vext:VARALL").value, u"7");
}

// Codes count from 0, so 50 rows give codes 0 to 49, and the last row is checked under 49. The
// host's table is keyed by module and code together.
TEST_F(EntryTest, FunctionCodesAreTablePositions) {
  const ovhost::Document* d = ovhost::hostState()->find(document_);
  ASSERT_EQ(d->functions.size(), 50u);
  const ovhost::LoadedModule* m = ovhost::hostState()->modules.front().get();
  EXPECT_EQ(d->functions.at({m, 0})->name(), u"VEXT-ENT-CURVEPOINTS");
  EXPECT_EQ(d->functions.at({m, 47})->name(), u"VEXT-UTIL-VER");
  EXPECT_EQ(d->functions.at({m, 49})->name(), u"VEXT-VAR-SETVAR");
  // A definition without a handler would be a name that scripts see but that leads nowhere.
  for (const auto& [key, fn] : d->functions)
    EXPECT_NE(fn->handler, nullptr) << key.second;
}

TEST_F(EntryTest, ARowThatCannotBeDefinedStaysUnboundAndTheOthersAreDefined) {
  // Set before the second document opens, because opening it is what defines the functions there.
  // The first document already has its full set.
  ovhost::hostState()->refusedDefinitions = {u"VEXT-HELP"};
  const ovhost::DocumentId second = host_->openDocument(u"B.pln");
  const ovhost::Document* d = ovhost::hostState()->find(second);
  const ovhost::LoadedModule* m = ovhost::hostState()->modules.front().get();
  EXPECT_EQ(d->functions.size(), 49u);
  // Code 13 stays empty instead of passing to the next row: VEXT-HELP-TRAP keeps 14, and 50 rows
  // less one leave 49. Were codes counted by successful definitions, later calls would reach the
  // wrong function.
  EXPECT_EQ(d->functions.count({m, 13}), 0u);
  EXPECT_EQ(d->functions.at({m, 14})->name(), u"VEXT-HELP-TRAP");
  EXPECT_EQ(host_->eval(second, u"(type VEXT-HELP)").value, u"nil");
  EXPECT_EQ(host_->eval(second, u"(VEXT-UTIL-VER)").value, u"1.38");
}

TEST_F(EntryTest, OtherMessagesAnswerZeroAndChangeNothing) {
  const vext::VextDocVarsNode* head = vext::documentRecords.head();
  const HMODULE library = vext::resourceLibrary;
  // No packet is passed, so these messages must be answered without reading one.
  for (std::int32_t message : {0, 5, 6, -1, 1000})
    EXPECT_EQ(ovrxEntryPoint(message, nullptr), 0);
  EXPECT_EQ(vext::documentRecords.head(), head);
  EXPECT_EQ(vext::resourceLibrary, library);
  EXPECT_EQ(host_->eval(document_, u"(VEXT-UTIL-VER)").value, u"1.38");
}

TEST_F(EntryTest, UnloadFreesTheLibraryAndForgetsIt) {
  EXPECT_NE(vext::resourceLibrary, nullptr);
  ASSERT_TRUE(host_->unloadModule(u"vext"));
  EXPECT_EQ(vext::resourceLibrary, nullptr);
  EXPECT_EQ(vext::documentRecords.head(), nullptr);
  // The document outlives the module, so its symbols have to be unbound again; type answers nil
  // for an unbound symbol.
  EXPECT_EQ(host_->eval(document_, u"(type VEXT-UTIL-VER)").value, u"nil");
}

TEST_F(EntryTest, ReporterPrintsThroughMessageOneAndRestoresTheResourceModule) {
  // The resource module is shared state of the process. It is noted first because the scopes must
  // bring back what they found, not a fixed default.
  const HINSTANCE before = AfxGetResourceHandle();
  host_->clearOutput();
  {
    // A dialog handler's own scope, with a report inside it.
    vext::ResourceLibraryScope outer;
    EXPECT_EQ(AfxGetResourceHandle(), vext::resourceLibrary);
    EXPECT_EQ(vext::reportError(32), kFuncError);
    // The report hands back the library that the outer scope had set. Had it gone back to the
    // value from before that scope, the dialog handler would go on with the wrong resources.
    EXPECT_EQ(AfxGetResourceHandle(), vext::resourceLibrary);
  }
  EXPECT_EQ(AfxGetResourceHandle(), before);
  EXPECT_EQ(host_->output(), u"\nvextutil: VEXT-SYS-LASTERR takes no arguments.\n");
  // A message the library lacks prints as empty text, and the call still fails.
  host_->clearOutput();
  EXPECT_EQ(vext::reportError(999), kFuncError);
  EXPECT_EQ(host_->output(), u"\nvextutil: \n");
}

// Scopes nest as a stack: the library is set first, then the module's own instance. The throw
// destroys them in reverse order, so the handle goes from the instance to the library and then to
// its first value.
TEST_F(EntryTest, ScopesComeBackOnEveryWayOut) {
  const HINSTANCE before = AfxGetResourceHandle();
  try {
    vext::ResourceLibraryScope scope;
    vext::ModuleResourceScope inner;
    EXPECT_EQ(AfxGetResourceHandle(), vext::moduleInstance);
    throw 1;
  } catch (int) {
  }
  EXPECT_EQ(AfxGetResourceHandle(), before);
}

// This is a plain test because the fixture would already have loaded the module, and here the load
// itself has to fail.
TEST(EntryStart, AStartThatFailsRefusesTheLoadAndLeavesNothingBehind) {
  ovhost::Host host(ovhost::HostOptions{false});
  // Opened before the load, so that the failed start has a document in which definitions could
  // have been left.
  const ovhost::DocumentId doc = host.openDocument(u"A.pln");
  ovhost::hostState()->reactorsOutOfMemory = true;
  std::u16string why;
  EXPECT_FALSE(host.loadLinkedModule(u"vext", ovrxEntryPoint, ovrxGetApiVersion, &why));
  EXPECT_EQ(ovwin::toUtf8(why), "the module refused to start");
  EXPECT_TRUE(host.modules().empty());
  EXPECT_EQ(vext::resourceLibrary, nullptr);
  EXPECT_FALSE(ovhost::hostState()->editor.isAttached(&vext::saveHook));
  EXPECT_EQ(vext::documentRecords.head(), nullptr);
  // Both kinds of leftovers are asked for: a function still defined and a variable still bound.
  EXPECT_EQ(host.eval(doc, u"(list (type VEXT-UTIL-VER) (boundp 'Vext:VARALL))").value,
            u"(nil nil)");

  // Nothing was left to stand in the way of a later start.
  ovhost::hostState()->reactorsOutOfMemory = false;
  ASSERT_TRUE(host.loadLinkedModule(u"vext", ovrxEntryPoint, ovrxGetApiVersion, &why))
      << ovwin::toUtf8(why);
  EXPECT_TRUE(ovhost::hostState()->editor.isAttached(&vext::saveHook));
  EXPECT_EQ(host.eval(doc, u"(VEXT-UTIL-VER)").value, u"1.38");
}

// The steps share one global value and depend on their order, starting from 0.
TEST(Handshake, SeedsMixesAndForgetsOnZero) {
  // The host's load already completed a handshake and left the value forgotten.
  EXPECT_EQ(vext::handshakeValue, 0u);
  // With nothing kept, a seed is answered with the plain version, and the mix of seed and version
  // is kept for the next call.
  EXPECT_EQ(ovrxGetApiVersion(12345), kOvHostApiVersion);
  const std::uint32_t kept = ovrxHandshakeMix(12345, kOvHostApiVersion);
  EXPECT_EQ(vext::handshakeValue, kept);
  // The answer also replaces the kept value. That is why the zero seed after it gets the same
  // number back, since a xor with 0 changes nothing, before the value is cleared.
  EXPECT_EQ(ovrxGetApiVersion(7), kept ^ 7u);
  EXPECT_EQ(ovrxGetApiVersion(0), kept ^ 7u);  // answered, then forgotten
  EXPECT_EQ(vext::handshakeValue, 0u);
  EXPECT_EQ(ovrxGetApiVersion(0), kOvHostApiVersion);  // a zero seed is forgotten at once
  EXPECT_EQ(vext::handshakeValue, 0u);
}

}  // namespace

namespace {

TEST(HostWindow, MainWindowIsTheDesktopsAndCanComeToTheFront) {
  ovhost::Host host(ovhost::HostOptions{false});
  const HWND main = lpsw_orvnMainWnd();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main, ovwin::desktop::mainWindow());
  EXPECT_TRUE(SetForegroundWindow(main));
}

}  // namespace
