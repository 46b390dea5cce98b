// The scripted driver: nothing is shown to anyone. Every sound, box, dialog, browser, file
// dialog, modeless window and meter change is recorded, so that a test can check what a
// user would have seen, and every question is answered from the queue of answers, in
// order. An answer that the interaction cannot take is recorded as refused and the next
// one is taken, as a click on something that is not there changes nothing; an empty queue
// answers as a user who cancels, and the record says so.
#include <cstdio>

#include "dialog_input.h"
#include "driver.h"
#include "message_box.h"
#include "ovwin/path.h"
#include "ovwin/text.h"
#include "ovwin/user_break.h"
#include "window_table.h"

namespace ovwin::desktop::detail {

namespace {

constexpr const char16_t* kEmptyQueue = u"the answer queue was empty";

std::u16string number(std::int64_t v) {
  return ovwin::fromUtf8(std::to_string(v));
}

// Only writes the record. The answer has already left the queue, so the caller has to go on to the
// next one itself.
void refuse(const Answer& a, std::u16string_view by, std::u16string_view reason) {
  record({u"answer-refused",
          describeAnswer(a),
          0,
          {{u"by", std::u16string(by)}, {u"reason", std::u16string(reason)}}});
}

// A cancel, a close without a title and the Escape key all count. A close with a title names a
// modeless window and is no cancel for the interaction that meets it.
bool isCancel(const Answer& a) {
  if (a.kind == AnswerKind::Cancel || (a.kind == AnswerKind::Close && a.text.empty())) return true;
  const auto key = a.kind == AnswerKind::Key ? keyNamed(a.text) : std::nullopt;
  return key && key->virtualKey == VK_ESCAPE;
}

// The answers one interaction took, for its record entry, and whether the queue ran dry.
class Taken {
 public:
  // Joins the answers with "; " in the order they were taken. Callers add an answer after the
  // interaction has accepted it, so refused ones stay out of this text.
  void add(const Answer& a) {
    if (!text_.empty()) text_ += u"; ";
    text_ += describeAnswer(a);
  }
  // The next answer; nothing when the queue is empty.
  std::optional<Answer> next() {
    std::optional<Answer> a = takeAnswer();
    // Stays set once the queue has run dry, so that into() can tell that end from a cancel that
    // was really given.
    if (!a) gaveUp_ = true;
    return a;
  }
  // The next answer of an interaction that a cancel ends: nothing when the queue is empty
  // or the answer cancels.
  std::optional<Answer> nextUnlessCancel() {
    // The cancelling answer is added here because the caller sees the same empty result for a
    // cancel and for an empty queue and could not add it itself.
    std::optional<Answer> a = next();
    if (a && isCancel(*a)) {
      add(*a);
      return std::nullopt;
    }
    return a;
  }
  // The answers and, when it ran dry, the empty queue go into the entry.
  void into(Shown& entry) const {
    entry.details.push_back({u"answers", text_});
    if (gaveUp_) entry.details.push_back({u"cancelled", kEmptyQueue});
  }

 private:
  std::u16string text_;
  bool gaveUp_ = false;
};

// Each question follows one pattern: open a record, take answers until one settles it, then amend
// the record with the answers and the result. Refused answers are recorded on their own and do not
// end the loop.
class ScriptedDriver final : public Driver {
 public:
  DriverKind kind() const noexcept override { return DriverKind::Scripted; }

  InputEvent readInput(const InputPrompt& prompt) override { return scriptedInput(prompt); }
  void graphicsShown(const Shown& entry) override { record(entry); }

  void beep(UINT type) override { record({u"beep", {}, type, {}}); }

  void foreground(HWND window) override {
    record({u"foreground", {}, reinterpret_cast<std::intptr_t>(window), {}});
  }

  int messageBox(const MessageBoxView& box) override {
    Shown entry{u"message-box", box.text, 0, {}};
    entry.details = {{u"caption", box.caption},
                     {u"style", number(box.style)},
                     {u"buttons", buttonNames(box)},
                     {u"icon", box.icon},
                     {u"default", withoutMarker(box.buttons[box.defaultButton].label)}};
    // The entry is opened before the first answer is taken and completed through the ticket at the
    // end. Refusals and help that come up in between are recorded while it is open.
    const RecordTicket ticket = recordOpen(entry);
    Taken taken;
    std::optional<int> result;
    while (!result) {
      const std::optional<Answer> a = taken.next();
      if (!a) {
        // An empty queue uses giveUpResult and not escapeResult, since escapeResult may be empty
        // for a box that cannot be cancelled and the loop has to end all the same.
        result = box.giveUpResult;
        break;
      }
      std::optional<int> pressed = pressedBy(box, *a);
      if (!pressed) {
        refuse(*a, u"message-box", u"the box has no such button");
        continue;
      }
      taken.add(*a);
      // The help press is kept among the box's answers, but result stays empty, so the loop asks
      // for another answer.
      if (*pressed == IDHELP) {
        messageBoxHelp(box);  // the box stays open
        continue;
      }
      result = pressed;
    }
    entry.value = *result;
    taken.into(entry);
    entry.details.push_back({u"answer", resultName(box, *result)});
    recordAmend(ticket, entry);
    return *result;
  }

  void runModal(HWND dialog) override {
    Shown entry = dialogEntry(dialog);
    const RecordTicket ticket = recordOpen(entry);
    Taken taken;
    // The end is tested before an answer is taken, so once a dialog has closed, the remaining
    // answers stay in the queue for the next interaction.
    while (!dialogEnded(dialog)) {
      const std::optional<Answer> a = taken.next();
      if (!a) {
        // The dialog gets an ordinary Escape first, and then the forced cancel for one that does
        // not end on it. The break leaves the loop without another look at the queue.
        dialogKey(dialog, VK_ESCAPE);
        dialogForceCancel(dialog);
        break;
      }
      // feedDialog has recorded the refusal with its reason, so nothing more is written here.
      if (!feedDialog(dialog, *a)) continue;
      taken.add(*a);
    }
    // When the dialog's window can no longer be reached, IDCANCEL stands in as the recorded
    // result.
    auto result = withWindow(dialog, [](Window& w) { return w.dialog.result; });
    entry.value = result ? *result : IDCANCEL;
    taken.into(entry);
    entry.details.push_back({u"result", number(entry.value)});
    recordAmend(ticket, entry);
  }

  // A folder answer both selects the folder and presses OK, while Ok, Enter and the OK button
  // accept the folder already selected. Both ways then pass the same okEnabled test.
  bool browseForFolder(FolderBrowser& browser) override {
    Shown entry{u"folder-browser", browser.prompt(), 0, {}};
    entry.details = {{u"caption", browser.caption()},
                     {u"flags", number(browser.flags())},
                     {u"start", browser.selectionName()}};
    const RecordTicket ticket = recordOpen(entry);
    Taken taken;
    bool chosen = false;
    while (const std::optional<Answer> a = taken.nextUnlessCancel()) {
      if (a->kind == AnswerKind::Folder) {
        const std::string posix = ovwin::toPosixPath(a->text);
        // The empty path is caught before select, because Browser::select reads an empty path as
        // the top and would accept it when the browser has no root.
        if (posix.empty() || !browser.select(posix)) {
          refuse(*a, u"folder-browser", u"no such folder in the browser");
          continue;
        }
      } else if (!(a->kind == AnswerKind::Ok || isEnter(*a) || isButton(*a, u"OK"))) {
        refuse(*a, u"folder-browser", u"the browser cannot take it");
        continue;
      }
      // Tested after select, since the host's callback may have switched OK off for the new
      // folder. A refusal here does not undo the selection, so a following Ok is judged against
      // that folder.
      if (!browser.okEnabled()) {
        refuse(*a, u"folder-browser", u"OK cannot be pressed for " + browser.selectionName());
        continue;
      }
      taken.add(*a);
      chosen = true;
      break;
    }
    entry.value = chosen ? 1 : 0;
    taken.into(entry);
    if (chosen) entry.details.push_back({u"chosen", browser.selectionName()});
    recordAmend(ticket, entry);
    return chosen;
  }

  std::optional<std::u16string> chooseFile(const FileDialogRequest& request) override {
    Shown entry{u"file-dialog", request.title, 0, {}};
    entry.details = {{u"default", request.defaultName},
                     {u"extension", request.extension},
                     {u"dialog", request.dialogName},
                     {u"flags", number(request.flags)}};
    const RecordTicket ticket = recordOpen(entry);
    Taken taken;
    std::optional<std::u16string> chosen;
    while (const std::optional<Answer> a = taken.nextUnlessCancel()) {
      std::u16string name;
      if (a->kind == AnswerKind::File) {
        name = a->text;
      } else if ((a->kind == AnswerKind::Ok || isEnter(*a)) && !request.startInFolder) {
        // Reached only when startInFolder is false. With it set there is no name to accept, so Ok
        // and Enter are refused and a file answer is needed.
        name = request.defaultName;
      } else {
        refuse(*a, u"file-dialog", u"the file dialog cannot take it");
        continue;
      }
      std::u16string why;
      // A refused name leaves chosen empty and its reason in why, which becomes the text of the
      // refusal; the loop then tries the next answer.
      chosen = acceptFileName(request, name, why);
      if (!chosen) {
        refuse(*a, u"file-dialog", why);
        continue;
      }
      taken.add(*a);
      break;
    }
    entry.value = chosen ? 1 : 0;
    taken.into(entry);
    if (chosen) entry.details.push_back({u"chosen", *chosen});
    recordAmend(ticket, entry);
    return chosen;
  }

  void windowChanged(const WindowView& window, std::u16string_view event) override {
    // The entry's value is the window's handle, and each child's text is stored under its control
    // number, so a child 101 is found as detail "101".
    Shown entry{u"window", window.text, reinterpret_cast<std::intptr_t>(window.handle), {}};
    entry.details.push_back({u"event", std::u16string(event)});
    entry.details.push_back({u"template", number(window.templateId)});
    for (const WindowView& child : window.children)
      entry.details.push_back({number(child.id), child.text});
    record(std::move(entry));
  }

  void meterChanged(const std::optional<MeterView>& meter, std::u16string_view event) override {
    if (!meter) {
      record({u"meter-end", {}, 0, {}});
    } else if (event == u"start") {
      record(
          {u"meter-start", meter->label, meter->maximum, {{u"minimum", number(meter->minimum)}}});
    } else {
      record({u"meter-position", meter->label, meter->position, {}});
    }
  }

  void helpRequested(const std::u16string& caption, int controlId) override {
    record({u"help", caption, controlId, {}});
  }

  void showHelp(const HelpView& view) override { record(helpEntry(view)); }

  void writeOutput(std::string_view utf8) override {
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  }

  void dispatch() override {
    // Only `close TITLE` answers at the head reach modeless windows, and `break` answers the
    // next call with the user's break; anything else waits for the interaction it belongs to.
    for (;;) {
      // The head is only looked at, so an answer that belongs to a later interaction keeps its
      // place. After a handled one the loop looks again, so several closes in a row are done in
      // one call.
      const std::optional<Answer> head = peekAnswer();
      if (head && head->kind == AnswerKind::Break) {
        takeAnswer();
        ovwin::raiseUserBreak();
        continue;
      }
      if (!head || head->kind != AnswerKind::Close || head->text.empty()) return;
      // A close whose window is not there yet stays at the head for a later dispatch. If an
      // interaction meets it first, that interaction takes it and refuses it.
      const HWND target = visibleModeless(head->text);
      if (!target) return;
      // The answer leaves the queue before the window is closed, so a dispatch made while
      // dialogClose runs does not find the same answer again.
      takeAnswer();
      dialogClose(target);
    }
  }

 private:
  static bool isEnter(const Answer& a) {
    const auto key = a.kind == AnswerKind::Key ? keyNamed(a.text) : std::nullopt;
    return key && key->virtualKey == VK_RETURN;
  }
  static bool isButton(const Answer& a, std::u16string_view name) {
    return a.kind == AnswerKind::Button && ovwin::equalNoCase(a.text, name);
  }

  // The result of the button an answer presses; nothing when the box cannot take it.
  static std::optional<int> pressedBy(const MessageBoxView& box, const Answer& a) {
    // Gives the result back only if some button has it, so an Ok answer to a box with just Yes and
    // No is refused.
    auto byResult = [&](int result) -> std::optional<int> {
      for (const MessageBoxButton& b : box.buttons) {
        if (b.result == result) return result;
      }
      return std::nullopt;
    };
    switch (a.kind) {
      case AnswerKind::Button:
        for (const MessageBoxButton& b : box.buttons) {
          // A button is named by its label without the marker, in any case, or by its result
          // number: "yes" and "6" both press "&Yes", whose result is IDYES.
          if (ovwin::equalNoCase(withoutMarker(b.label), a.text) || a.text == number(b.result))
            return b.result;
        }
        return std::nullopt;
      case AnswerKind::Ok:
        return byResult(IDOK);
      case AnswerKind::Cancel:
      case AnswerKind::Close:
        // escapeResult may itself be empty, and then the cancel is refused like a button that is
        // not there.
        return a.kind == AnswerKind::Close && !a.text.empty() ? std::nullopt : box.escapeResult;
      case AnswerKind::Key: {
        const auto key = keyNamed(a.text);
        if (!key) return std::nullopt;
        if (key->virtualKey == VK_RETURN) return box.buttons[box.defaultButton].result;
        if (key->virtualKey == VK_ESCAPE) return box.escapeResult;
        if (key->virtualKey == VK_F1) return byResult(IDHELP);
        if (key->character) {
          for (const MessageBoxButton& b : box.buttons) {
            // A zero access key means the label has none and is skipped. Only the typed character
            // is put in upper case here, so the comparison relies on accessKeyOf giving upper case
            // too.
            const char16_t access = accessKeyOf(b.label);
            if (access && access == ovwin::upperUnit(key->character)) return b.result;
          }
        }
        return std::nullopt;
      }
      default:
        return std::nullopt;
    }
  }

  // Describes the dialog as it stands before any answer. A dialog without a view gives an entry
  // with its kind alone, and runModal still goes on with it.
  static Shown dialogEntry(HWND dialog) {
    Shown entry{u"dialog", {}, 0, {}};
    const auto view = viewOf(dialog);
    if (!view) return entry;
    entry.text = view->text;
    entry.details.push_back({u"caption", view->text});
    entry.details.push_back({u"template", number(view->templateId)});
    for (const WindowView& child : view->children) {
      entry.details.push_back({number(child.id), child.text});
      // An edit box gets a second detail beside its text: for control 101, "101" holds the text
      // and "limit 101" the limit.
      if (child.className == u"Edit")
        entry.details.push_back(
            {u"limit " + number(child.id), number(static_cast<std::int64_t>(child.limit))});
    }
    const HWND focus =
        withWindow(dialog, [](Window& w) { return w.dialog.focus; }).value_or(nullptr);
    entry.details.push_back({u"focus", number(focus ? GetDlgCtrlID(focus) : 0)});
    return entry;
  }

  // One answer into a dialog; false when the dialog cannot take it.
  static bool feedDialog(HWND dialog, const Answer& a) {
    // The cases that return false have recorded their own reason; those that break share the
    // general refusal at the end. Either way one refusal is written for one answer.
    switch (a.kind) {
      case AnswerKind::Type:
        for (const char16_t c : a.text)
          dialogChar(dialog, c);
        return true;
      case AnswerKind::Key: {
        const auto key = keyNamed(a.text);
        if (!key) break;
        // A key without a virtual-key code stands for a character and goes in as typed text.
        if (key->virtualKey) {
          dialogKey(dialog, key->virtualKey);
        } else {
          dialogChar(dialog, key->character);
        }
        return true;
      }
      case AnswerKind::Ok:
        if (dialogClick(dialog, IDOK)) return true;
        refuse(a, u"dialog", u"the dialog has no OK button");
        return false;
      case AnswerKind::Cancel:
        dialogKey(dialog, VK_ESCAPE);
        return true;
      case AnswerKind::Close:
        if (!a.text.empty()) break;
        dialogClose(dialog);
        return true;
      case AnswerKind::Button:
        if (auto id = buttonNamed(dialog, a.text); id && dialogClick(dialog, *id)) return true;
        refuse(a, u"dialog", u"the dialog has no such button");
        return false;
      default:
        break;
    }
    refuse(a, u"dialog", u"the dialog cannot take it");
    return false;
  }

  // The title must match exactly, case included, and the first match in the order of
  // topLevelWindows wins. Modal dialogs are passed over because their answers go through runModal.
  static HWND visibleModeless(std::u16string_view title) {
    for (HWND h : topLevelWindows()) {
      const auto w = windowCopy(h);
      if (w && w->kind == WindowKind::Dialog && !w->dialog.modal && w->visible && w->text == title)
        return h;
    }
    return nullptr;
  }
};

}  // namespace

std::unique_ptr<Driver> makeScriptedDriver() {
  return std::make_unique<ScriptedDriver>();
}

}  // namespace ovwin::desktop::detail
