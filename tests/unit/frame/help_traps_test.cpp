// The help-trap table, the window-message filter and the LISP reactor's reading of the forms
// that start, with the module in a host: which trap F1 finds for the commands that run.
#include <gtest/gtest.h>

#include "frame/help_traps.h"
#include "frame/lisp_hook.h"
#include "host_state.h"
#include "ovwin/desktop.h"
#include "support/module_host.h"

namespace {

namespace desktop = ovwin::desktop;

class HelpTrapTest : public test::ModuleHostTest {
 protected:
  void SetUp() override {
    test::ModuleHostTest::SetUp();
    desktop::useDriver(desktop::DriverKind::Scripted);
  }
  void TearDown() override {
    vext::releaseHelpTraps();
    vext::lispHook.lispCommand.clear();
    test::ModuleHostTest::TearDown();
  }

  std::vector<std::u16string> names() const {
    std::vector<std::u16string> out;
    for (std::uint32_t i = 0; i < vext::helpTrapCount(); ++i)
      out.push_back(vext::helpTrapAt(i)->commandName);
    return out;
  }

  // F1 as the host passes it to the filter while these commands run: the filter's answer,
  // and the topic of the help it opened ("-" for none).
  std::pair<int, std::u16string> f1(std::vector<std::u16string> commands) {
    ovhost::hostState()->commands = std::move(commands);
    desktop::clearShown();
    MSG m{};
    m.message = WM_KEYDOWN;
    m.wParam = VK_F1;
    const int answer = vext::helpKeyFilter(&m);
    ovhost::hostState()->commands.clear();
    const auto all = desktop::shown();
    return {answer, all.empty() ? u"-" : all.back().text};
  }
};

TEST_F(HelpTrapTest, TrapsKeepTheirOrderWhenOneGoesAndAReplacedOneKeepsItsPlace) {
  for (const char16_t* name : {u"A", u"B", u"C"})
    ASSERT_TRUE(vext::setHelpTrap(name, u"t", nullptr));
  ASSERT_TRUE(vext::setHelpTrap(u"b", nullptr, nullptr));
  EXPECT_EQ(names(), (std::vector<std::u16string>{u"A", u"C"}));

  ASSERT_TRUE(vext::setHelpTrap(u"a", u"new", u"file.txt"));
  EXPECT_EQ(names(), (std::vector<std::u16string>{u"A", u"C"}));
  EXPECT_EQ(vext::helpTrapAt(0)->topic, u"new");
  EXPECT_EQ(vext::helpTrapAt(0)->helpFile, u"file.txt");
  EXPECT_FALSE(vext::setHelpTrap(nullptr, u"t", nullptr));
}

TEST_F(HelpTrapTest, FOneFindsTheTrapOfTheCommandsThatRunTakenWhole) {
  ASSERT_TRUE(vext::setHelpTrap(u"LINE", u"lines", u""));
  ASSERT_TRUE(vext::setHelpTrap(u"LINE'ZOOM", u"zoom in line", u""));
  EXPECT_EQ(f1({u"LINE"}), (std::pair<int, std::u16string>{1, u"lines"}));
  EXPECT_EQ(f1({u"LINE", u"ZOOM"}), (std::pair<int, std::u16string>{1, u"zoom in line"}));
  // Nothing trapped runs: the key is left to the host, and nothing was opened.
  EXPECT_EQ(f1({u"CIRCLE"}), (std::pair<int, std::u16string>{0, u"-"}));
  EXPECT_EQ(f1({u"CIRCLE", u"LINE"}), (std::pair<int, std::u16string>{0, u"-"}));
  EXPECT_EQ(f1({}), (std::pair<int, std::u16string>{0, u"-"}));

  // While LISP runs, its command's name counts, whatever CMDNAMES holds.
  ASSERT_TRUE(vext::setHelpTrap(u"C:MYCMD", u"mine", u""));
  vext::lispHook.lispWillStart(u"(C:MYCMD)");
  EXPECT_EQ(f1({u"LINE"}), (std::pair<int, std::u16string>{1, u"mine"}));
  vext::lispHook.lispEnded();
  EXPECT_EQ(f1({u"LINE"}), (std::pair<int, std::u16string>{1, u"lines"}));

  // Without an open document there is no trap.
  ASSERT_TRUE(host_->closeDocument(document_));
  EXPECT_EQ(f1({u"LINE"}), (std::pair<int, std::u16string>{0, u"-"}));
}

TEST_F(HelpTrapTest, OnlyAnFOnePressGoesToTheTrap) {
  ASSERT_TRUE(vext::setHelpTrap(u"", u"idle", u""));
  MSG m{};
  m.message = WM_KEYUP;
  m.wParam = VK_F1;
  EXPECT_EQ(vext::helpKeyFilter(&m), 0);
  m.message = WM_KEYDOWN;
  m.wParam = VK_F1 + 1;
  EXPECT_EQ(vext::helpKeyFilter(&m), 0);
  EXPECT_EQ(vext::helpKeyFilter(nullptr), 0);
  // An empty command name is the trap of the time when no command runs.
  EXPECT_EQ(f1({}), (std::pair<int, std::u16string>{1, u"idle"}));
}

TEST(LispHook, AFormWhoseThirdCharacterIsAColonNamesTheCommand) {
  vext::LispHook hook;
  struct Row {
    const char16_t* form;
    const char16_t* command;
  };
  for (const Row& r : {Row{u"(C:MYCMD)", u"C:MYCMD"}, Row{u"(C:A 1)", u"C:A 1"},
                       Row{u"(setq a 1)", u"C:A 1"}, Row{u"(C", u"C:A 1"}, Row{u"(C:", u"C"}}) {
    hook.lispWillStart(r.form);
    EXPECT_TRUE(hook.lispActive) << ovwin::toUtf8(r.form);
    EXPECT_EQ(hook.lispCommand, r.command) << ovwin::toUtf8(r.form);
    hook.lispCancelled();
    EXPECT_FALSE(hook.lispActive);
  }
}

}  // namespace
