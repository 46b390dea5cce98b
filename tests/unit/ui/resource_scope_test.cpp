// The dialog functions take their templates and messages from the resource library whatever
// the host's current resource module is, and give the host's module back on every way out:
// after a dialog, after a bad argument list, after the write dialog's box.
#include <gtest/gtest.h>

#include <memory>

#include "frame/module_state.h"
#include "ovhost/host.h"
#include "ovwin/desktop.h"
#include "ovwin/resource.h"
#include "ovwin/text.h"
#include "support/module_host.h"
#include "ui/status_window.h"

namespace {

class ResourceScope : public test::ModuleHostTest {
 protected:
  void SetUp() override {
    ovwin::desktop::useDriver(ovwin::desktop::DriverKind::Scripted);
    ModuleHostTest::SetUp();
    // The host's own resources are current, as between two calls.
    AfxSetResourceHandle(nullptr);
    hostModule_ = AfxGetResourceHandle();
  }
  static void answer(ovwin::desktop::AnswerKind kind, std::u16string_view text = u"") {
    ovwin::desktop::Answer a;
    std::u16string why;
    ASSERT_TRUE(ovwin::desktop::makeAnswer(kind, text, a, why));
    ovwin::desktop::queueAnswer(a);
  }

  HINSTANCE hostModule_ = nullptr;
};

TEST_F(ResourceScope, DialogsComeFromTheLibraryAndTheHostsModuleComesBack) {
  ASSERT_NE(hostModule_, vext::resourceLibrary);
  answer(ovwin::desktop::AnswerKind::Ok);
  EXPECT_EQ(eval8(u"(VEXT-UI-TXTED \"t\")"), "\"t\"");  // template 135 was found
  EXPECT_EQ(AfxGetResourceHandle(), hostModule_);
  EXPECT_EQ(eval8(u"(VEXT-UI-STATUS \"s\")"), "nil");
  ASSERT_NE(vext::statusWindow, nullptr);
  EXPECT_TRUE(vext::statusWindow->IsWindowVisible());
  EXPECT_EQ(AfxGetResourceHandle(), hostModule_);
  answer(ovwin::desktop::AnswerKind::Cancel);
  EXPECT_EQ(eval8(u"(VEXT-UI-PICKDIR)"), "nil");
  EXPECT_EQ(AfxGetResourceHandle(), hostModule_);
}

TEST_F(ResourceScope, ABadListReportsFromTheLibraryAndGivesTheModuleBack) {
  for (const char16_t* call : {u"(VEXT-UI-TXTED 1)", u"(VEXT-UI-STATUS nil)",
                               u"(VEXT-UI-PICKDIR 5)", u"(VEXT-UI-PROGRESS nil)"}) {
    host_->clearOutput();
    EXPECT_EQ(eval8(call).rfind("error:", 0), 0u) << ovwin::toUtf8(call);
    EXPECT_NE(host_->output().find(u"bad arguments"), std::u16string::npos) << ovwin::toUtf8(call);
    EXPECT_EQ(AfxGetResourceHandle(), hostModule_) << ovwin::toUtf8(call);
  }
}

TEST_F(ResourceScope, UnloadDestroysTheStatusWindowAndForgetsIt) {
  EXPECT_EQ(eval8(u"(VEXT-UI-STATUS \"up\")"), "nil");
  const HWND window = vext::statusWindow->m_hWnd;
  ASSERT_TRUE(IsWindow(window));
  std::u16string why;
  ASSERT_TRUE(host_->unloadModule(u"vext", &why)) << ovwin::toUtf8(why);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(vext::statusWindow, nullptr);
  EXPECT_EQ(vext::resourceLibrary, nullptr);
}

}  // namespace
