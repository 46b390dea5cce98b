// Saving as the editor's reactors see it (the notifications, their paths and CMDNAMES), a
// save that cannot be made leaving the old file and its backup as they were, and the
// system-variable text that the module's stores build on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drawing/file_store.h"
#include "host_state.h"
#include "ov/editor.h"
#include "ov/oved.h"
#include "ovhost/host.h"
#include "ovwin/path.h"
#include "ovwin/text.h"
#include "support/scratch.h"
#include "vars/sysvar_text.h"

namespace {

// Runs a Host against a scratch folder and compares what a save reports with what it leaves on
// disk. The Saving fixture opens a new drawing and attaches a Recorder, which notes each
// notification as text; the tests then save through LISP commands or saveDocument and check the
// notes, the reason given and the bytes of the drawing and its backup. The reactor is detached
// before the host goes, and the saved drawings are then checked by a separate script. Reading a
// file that cannot be opened gives empty text here, not a failure.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The marker for a failed call keeps it apart from an empty value, which means that no command is
// running.
std::string cmdnames() {
  resbuf value{};
  if (ovedGetVar(u"CMDNAMES", &value) != kStatusNormal) return "<none>";
  std::string text = ovwin::toUtf8(ovwin::wideView(value.value.text));
  // The text in the resbuf is the caller's to free, and only after it has been copied.
  std::free(value.value.text);
  return text;
}

// Records the save notifications, with the command names running at each.
class Recorder : public OvEditorReactor {
 public:
  // The command names have to be read inside the callback, since they change once the command
  // ends. A save made directly through the host leaves nothing after the last word.
  void beginSave(OvDbDatabase*, const WCHAR* name) override {
    seen.push_back("begin " + ovwin::toUtf8(ovwin::wideView(name)) + " in " + cmdnames());
  }
  void saveComplete(OvDbDatabase*, const WCHAR* name) override {
    seen.push_back("complete " + ovwin::toUtf8(ovwin::wideView(name)));
  }
  void abortSave(OvDbDatabase*) override { seen.push_back("abort"); }
  std::vector<std::string> seen;
};

class Saving : public ::testing::Test {
 protected:
  void SetUp() override {
    // With an empty folder name, path would yield names directly under the file system's root.
    ASSERT_FALSE(dir_.empty());
    host_ = std::make_unique<ovhost::Host>(ovhost::HostOptions{false});
    doc_ = host_->newDrawing();
    editor_ = static_cast<OvEditor*>(ovrxSysRegistry()->lookUpService(u"OvEditor"));
    editor_->attachReactor(&recorder_);
  }
  void TearDown() override {
    // editor_ is a plain pointer obtained from the registry, so it is used only while the host
    // exists.
    editor_->detachReactor(&recorder_);
    host_.reset();
    // While the immutable flag is set nothing in the folder can be deleted, so it has to go before
    // the scratch folder is removed.
    if (immutable_) std::system(("chattr -i '" + dir_ + "'").c_str());
    // The second opinion on every drawing saved here.
    const std::string check =
        "/usr/bin/python3 " OV_SOURCE_DIR "/tests/tools/check_drawing.py '" + dir_ + "' >/dev/null";
    // Tests that leave no .pln file skip the script; a .bak alone does not count.
    bool saved = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      saved |= entry.path().extension() == ".pln";
    if (saved) {
      EXPECT_EQ(std::system(check.c_str()), 0) << "a saved drawing does not validate";
    }
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  std::string windows(const std::string& name) const {
    return ovwin::toUtf8(ovwin::toWindowsPath(path(name)));
  }
  // The assertion ends only this helper: after a failed evaluation the calling test is marked
  // failed but runs on.
  void eval(std::u16string_view text) { ASSERT_TRUE(host_->eval(text).ok) << ovwin::toUtf8(text); }

  // Makes the folder unwritable even for root (immutable); false when the system cannot.
  bool lockFolder() {
    // Permission bits do not hold root back, so root needs the immutable flag, which some file
    // systems lack. The chmod branch leaves immutable_ false, and TearDown then has no flag to
    // clear.
    if (::geteuid() != 0) return ::chmod(dir_.c_str(), 0555) == 0;
    immutable_ = std::system(("chattr +i '" + dir_ + "' 2>/dev/null").c_str()) == 0;
    return immutable_;
  }

  test::Scratch scratch_{"save"};  // removed after TearDown, read-only or not
  // Has to be declared after scratch_, because members are initialised in order of declaration.
  const std::string dir_ = scratch_.root();
  std::unique_ptr<ovhost::Host> host_;
  ovhost::DocumentId doc_ = ovhost::kNoDocument;
  OvEditor* editor_ = nullptr;
  Recorder recorder_;
  bool immutable_ = false;
};

TEST_F(Saving, ReactorsHearEverySaveWithTheWindowsPathAndTheCommand) {
  const std::string site = ovwin::toUtf8(ovwin::toWindowsPath(path("site.pln")));
  // The name is given without an extension; the expected path ends in .pln, so the command has to
  // add it.
  eval(u"(command \"SAVEAS\" " + ovwin::fromUtf8("\"" + path("site") + "\"") + u")");
  // A LISP command at the prompt that saves: both names in CMDNAMES.
  eval(u"(defun c:keep () (command \"SAVE\") (princ))");
  host_->commandLine(u"KEEP");
  // Comparing the whole list also rules out extra or repeated notifications. Nested commands are
  // listed outermost first, joined by an apostrophe.
  EXPECT_EQ(recorder_.seen,
            (std::vector<std::string>{"begin " + site + " in SAVEAS", "complete " + site,
                                      "begin " + site + " in KEEP'SAVE", "complete " + site}));
  EXPECT_EQ(cmdnames(), "");
  EXPECT_EQ(site.substr(0, 3), "Z:\\");
}

TEST_F(Saving, AnUnwritableFolderLeavesTheFileAndItsBackup) {
  std::u16string why;
  eval(u"(entmake '((0 . \"POINT\") (10 1 1)))");
  ASSERT_TRUE(host_->saveDocument(doc_, ovwin::fromUtf8(path("site.pln")), &why));
  eval(u"(entmake '((0 . \"POINT\") (10 2 2)))");
  // An empty name saves to the document's current path, which turns the one-point version into the
  // backup.
  ASSERT_TRUE(host_->saveDocument(doc_, u"", &why));
  const std::string file = readAll(path("site.pln"));
  const std::string backup = readAll(path("site.bak"));
  // If the two were equal, the comparisons at the end could not tell a swapped file from an
  // untouched one.
  ASSERT_NE(file, backup);
  if (!lockFolder()) GTEST_SKIP() << "the folder cannot be made unwritable here";
  eval(u"(entmake '((0 . \"POINT\") (10 3 3)))");
  recorder_.seen.clear();
  EXPECT_FALSE(host_->saveDocument(doc_, u"", &why));
  EXPECT_NE(ovwin::toUtf8(why).find("cannot save " + windows("site.pln") +
                                    ": cannot write in its folder"),
            std::string::npos)
      << ovwin::toUtf8(why);
  EXPECT_EQ(recorder_.seen,
            (std::vector<std::string>{"begin " + windows("site.pln") + " in ", "abort"}));
  EXPECT_EQ(readAll(path("site.pln")), file);
  EXPECT_EQ(readAll(path("site.bak")), backup);
  // Just the drawing and its backup: a failed save may not leave a temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 2);
  // The third point is still unsaved, so the document has to go on saying so.
  EXPECT_TRUE(ovhost::hostState()->find(doc_)->modified());
}

TEST_F(Saving, AReadOnlyFileIsNotReplaced) {
  std::u16string why;
  ASSERT_TRUE(host_->saveDocument(doc_, ovwin::fromUtf8(path("ro.pln")), &why));
  const std::string file = readAll(path("ro.pln"));
  // Only the file is locked. The folder stays writable, so a rename over the file would succeed,
  // and the refusal has to come from looking at the file's own mode.
  ASSERT_EQ(::chmod(path("ro.pln").c_str(), 0444), 0);
  eval(u"(entmake '((0 . \"POINT\") (10 3 3)))");
  EXPECT_FALSE(host_->saveDocument(doc_, u"", &why));
  EXPECT_NE(ovwin::toUtf8(why).find("read-only"), std::string::npos) << ovwin::toUtf8(why);
  EXPECT_EQ(readAll(path("ro.pln")), file);
  EXPECT_FALSE(std::filesystem::exists(path("ro.bak")));
}

// Another program's layout of a drawing (its own spacing, order and number forms): saved
// without a change it stays the same bytes; after a change it takes the host's layout.
TEST_F(Saving, AnUnchangedDrawingIsSavedAsTheBytesItWasReadFrom) {
  const std::string foreign =
      "{\"version\":1,\"format\":\"ovhost-drawing\",\n"
      "  \"entities\": [ {\"type\": \"POINT\", \"handle\": \"A\", \"position\": [1e0, 2, 3]} ],\n"
      "  \"layers\": [{\"name\": \"0\"}], \"header\": {\"LUNITS\": 2}\n}\n";
  {
    // The block closes the stream, so the bytes are on disk before the host opens the file.
    std::ofstream out(path("other.pln"), std::ios::binary);
    out << foreign;
  }
  std::u16string why;
  const ovhost::DocumentId doc = host_->openDrawing(ovwin::fromUtf8(path("other.pln")), &why);
  ASSERT_NE(doc, ovhost::kNoDocument) << ovwin::toUtf8(why);
  ASSERT_TRUE(host_->saveDocument(doc, u"", &why)) << ovwin::toUtf8(why);
  EXPECT_EQ(readAll(path("other.pln")), foreign);
  EXPECT_EQ(readAll(path("other.bak")), foreign);
  // Saved under another name without a change: the same bytes there too.
  ASSERT_TRUE(host_->saveDocument(doc, ovwin::fromUtf8(path("copy.pln")), &why));
  EXPECT_EQ(readAll(path("copy.pln")), foreign);

  const ovhost::DocumentId again = host_->openDrawing(ovwin::fromUtf8(path("other.pln")), &why);
  ASSERT_NE(again, ovhost::kNoDocument) << ovwin::toUtf8(why);
  // entmake adds to the active document, and the first copy of this drawing is still open.
  ASSERT_TRUE(host_->activateDocument(again));
  eval(u"(entmake '((0 . \"POINT\") (10 4 5 6)))");
  ASSERT_TRUE(host_->saveDocument(again, u"", &why)) << ovwin::toUtf8(why);
  const std::string changed = readAll(path("other.pln"));
  EXPECT_NE(changed, foreign);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(changed.rfind("{\n  \"format\": \"ovhost-drawing\",", 0), 0u) << changed;
}

TEST(BackupNames, BakReplacesTheLastThreeCharacters) {
  using ovhost::db::backupPathFor;
  EXPECT_EQ(backupPathFor("/p/site.pln"), "/p/site.bak");
  // No dot is looked for: the last three characters of plan go, leaving p before bak. A name as
  // short as ab gets .bak appended instead.
  EXPECT_EQ(backupPathFor("/p/plan"), "/p/pbak");
  EXPECT_EQ(backupPathFor("/p/ab"), "/p/ab.bak");
  EXPECT_EQ(backupPathFor("/p/x.bak"), "/p/x.bak");  // no backup of its own
  // The ending is three characters but four bytes in UTF-8; cutting three bytes would leave a
  // stray p.
  EXPECT_EQ(backupPathFor("/p/R\xc3\xa9s.p\xc3\xa9n"), "/p/R\xc3\xa9s.bak");  // characters
}

TEST(SysvarText, EachKindAsText) {
  ovhost::Host host(ovhost::HostOptions{false});
  host.newDrawing();
  host.eval(u"(setvar \"ELEVATION\" 2.5)");
  struct Case {
    const char16_t* name;
    const char* text;
  };
  // Reals get four decimals here and integers none. The failures differ: UCSORG gives an error
  // text, an unknown name an empty one.
  const Case cases[] = {
      {u"CPROFILE", "Default"},          {u"ELEVATION", "2.5000"},    {u"LUNITS", "2"},
      {u"DRAWINGNAME", "Untitled1.pln"}, {u"UCSORG", "Sysvar error"}, {u"NOSUCHVAR", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ovwin::toUtf8(ovwin::wideView(vext::sysvarAsText(c.name))), c.text)
        << ovwin::toUtf8(c.name);
  }
}

}  // namespace
