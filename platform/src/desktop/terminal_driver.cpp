// The terminal driver: a person at the terminal answers. Message boxes are a line of
// choices (the access key picks one, Enter the default, Escape cancels where the box can be
// cancelled); dialogs show their texts and edit their focused box in a line editor that
// keeps the box's limit; the folder browser lists folders to walk into; the file dialog
// edits a name. Modeless windows and the status bar's meter are status lines at the bottom
// of the screen, redrawn in place and taken away when they end. A beep rings the bell.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "dialog_input.h"
#include "driver.h"
#include "message_box.h"
#include "ovwin/path.h"
#include "ovwin/text.h"
#include "terminal_io.h"
#include "window_table.h"

namespace ovwin::desktop::detail {

namespace {

// Long texts are shown up to this many lines; the rest is counted.
constexpr std::size_t kLinesShown = 20;
// The folder list shows this many folders; others are reached by name.
constexpr std::size_t kFoldersShown = 40;

// A caption on one line, cut to the screen's width.
std::string header(std::u16string_view caption, std::size_t width) {
  // The "== " and " ==" around the caption take six columns, which is why callers pass the text
  // width less six. displayText gives UTF-8, so its result is turned back to UTF-16 for cutting by
  // columns.
  return "\n== " + ovwin::toUtf8(cutToColumns(ovwin::fromUtf8(displayText(caption)), width)) +
         " ==\n";
}

// A text as lines that fit the terminal, at most kLinesShown of them.
std::string block(std::u16string_view text, std::size_t width, std::string_view indent = "") {
  // Splits at line breaks and then cuts each line into pieces of at most width columns. The indent
  // is put in front afterwards and does not count towards the width.
  std::vector<std::u16string> lines;
  const std::u16string safe = ovwin::fromUtf8(displayText(text, true));
  std::size_t start = 0;
  for (;;) {
    const std::size_t nl = safe.find(u'\n', start);
    std::u16string_view line(safe.data() + start,
                             (nl == std::u16string::npos ? safe.size() : nl) - start);
    // The body runs at least once, so an empty line in the text gives an empty line on the screen.
    do {
      std::size_t take = 0;
      while (take < line.size() && columnsOf(line.substr(0, take + 1)) <= width)
        ++take;
      // A character wider than the whole line is taken anyway; with nothing taken, the loop would
      // not move on.
      if (take == 0 && !line.empty()) take = 1;
      lines.emplace_back(line.substr(0, take));
      line.remove_prefix(take);
    } while (!line.empty() && lines.size() <= kLinesShown);
    // Collecting stops at 21 lines, one more than is shown. The extra line is not printed: it only
    // tells that the closing note is needed.
    if (nl == std::u16string::npos || lines.size() > kLinesShown) break;
    start = nl + 1;
  }
  std::string out;
  const std::size_t shown = std::min(lines.size(), kLinesShown);
  for (std::size_t i = 0; i < shown; ++i)
    out += std::string(indent) + ovwin::toUtf8(lines[i]) + "\n";
  if (lines.size() > kLinesShown) out += std::string(indent) + "\xE2\x80\xA6 (the text goes on)\n";
  return out;
}

// "&Yes" as "[Y]es"; a label without an access key as it is.
std::string choiceLabel(std::u16string_view label) {
  std::u16string out;
  for (std::size_t i = 0; i < label.size(); ++i) {
    // A marker puts the next character in brackets and a doubled one stands for itself: "Save &&
    // &Exit" becomes "Save & [E]xit". A single marker at the end has nothing to mark and is kept.
    if (label[i] == u'&' && i + 1 < label.size()) {
      ++i;
      if (label[i] == u'&') {
        out.push_back(u'&');
      } else {
        out += u"[" + std::u16string(1, label[i]) + u"]";
      }
      continue;
    }
    out.push_back(label[i]);
  }
  return displayText(out);
}

std::string iconMark(std::u16string_view icon) {
  if (icon == u"stop") return "(x) ";
  if (icon == u"question") return "(?) ";
  if (icon == u"warning") return "(!) ";
  if (icon == u"information") return "(i) ";
  return "";
}

// Accepts the ASCII digits only and refuses an empty text, so that std::stoul in browseForFolder
// has digits to read.
bool isDigits(std::u16string_view t) {
  return !t.empty() &&
         std::all_of(t.begin(), t.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// The virtual-key code of a key read from the terminal; 0 for one that has none.
int virtualKeyOf(const Key& key) {
  switch (key.kind) {
    case Key::Kind::Character:
      return virtualKeyOfCharacter(key.character);
    case Key::Kind::Enter:
      return VK_RETURN;
    case Key::Kind::Escape:
      return VK_ESCAPE;
    case Key::Kind::Tab:
      return VK_TAB;
    case Key::Kind::Backspace:
      return VK_BACK;
    case Key::Kind::Delete:
      return VK_DELETE;
    case Key::Kind::Left:
      return VK_LEFT;
    case Key::Kind::Right:
      return VK_RIGHT;
    case Key::Kind::Up:
      return VK_UP;
    case Key::Kind::Down:
      return VK_DOWN;
    case Key::Kind::Home:
      return VK_HOME;
    case Key::Kind::End:
      return VK_END;
    case Key::Kind::Function:
      // The function keys have consecutive codes and key.number counts from 1, so F3 is VK_F1 + 2.
      return VK_F1 + key.number - 1;
    default:
      return 0;
  }
}

// Each interaction holds a Terminal::Input while it reads keys, then draws, reads a key and acts
// on it until it has a result. Modeless windows and the meter take no keys: they are kept as
// finished texts in windows_ and meter_ and drawn by updateStatus.
class TerminalDriver final : public Driver {
 public:
  TerminalDriver(int in, int out) : term_(in, out) {}

  DriverKind kind() const noexcept override { return DriverKind::Terminal; }

  InputEvent readInput(const InputPrompt& prompt) override {
    Terminal::Input input(term_);
    // The last argument lets the host see the keys first. The folder and file prompts leave it
    // out, so there the keys go straight into the line.
    return terminalInput(prompt,
                         [&](std::string_view shown) { return readLine(shown, u"", true); });
  }
  void graphicsShown(const Shown& entry) override {
    if (const std::string line = terminalGraphicsLine(entry); !line.empty()) term_.writeLine(line);
  }

  void beep(UINT) override {
    // Every sound is the bell; where no output is a terminal there is nothing to ring.
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
      if (::isatty(fd)) {
        [[maybe_unused]] const ssize_t n = ::write(fd, "\a", 1);
        return;
      }
    }
  }

  void foreground(HWND) override {}

  int messageBox(const MessageBoxView& box) override {
    Terminal::Input input(term_);
    // Two columns are left free, and a very narrow terminal is treated as 20 wide so that the
    // subtractions below stay positive. At 80 columns the text gets 78 and the caption 72.
    const std::size_t width = static_cast<std::size_t>(std::max(term_.columns() - 2, 20));
    std::string shown = header(box.caption, width - 6) + block(box.text, width, iconMark(box.icon));
    std::string hint = "Enter: " + displayText(withoutMarker(box.buttons[box.defaultButton].label));
    // Escape is offered only where the box can be cancelled; elsewhere the key just rings the bell
    // below.
    if (box.escapeResult) hint += ", Esc: " + displayText(resultName(box, *box.escapeResult));
    term_.write(shown + hint + "\n");
    std::size_t focus = box.defaultButton;
    for (;;) {
      // The carriage return and the erase code clear the current line, so the row is redrawn in
      // place after each key. For that it must not end in a line break.
      std::string row = "\r\x1b[2K";
      for (std::size_t i = 0; i < box.buttons.size(); ++i) {
        const std::string label = choiceLabel(box.buttons[i].label);
        // Both forms add four columns to the label, so the buttons keep their places when the
        // focus moves.
        row += i == focus ? "<" + label + ">  " : " " + label + "   ";
      }
      term_.write(row);
      const Key key = term_.readKey();
      std::optional<int> result;
      switch (key.kind) {
        case Key::Kind::Enter:
          // Enter presses the button with the focus, which is the default until Tab or an arrow
          // moves it.
          result = box.buttons[focus].result;
          break;
        case Key::Kind::Escape:
          if (box.escapeResult) {
            result = box.escapeResult;
          } else {
            term_.bell();
          }
          break;
        case Key::Kind::End_of_input:
          // The end of input must give a result even where Escape is refused; no more keys will
          // come, and the loop would not finish.
          result = box.giveUpResult;
          break;
        case Key::Kind::Tab:
        case Key::Kind::Right:
          focus = (focus + 1) % box.buttons.size();
          break;
        case Key::Kind::Left:
          // The size is added before 1 is taken off, as the index is unsigned: with three buttons
          // and the focus on 0, (0 + 3 - 1) % 3 gives 2, the last one.
          focus = (focus + box.buttons.size() - 1) % box.buttons.size();
          break;
        case Key::Kind::Function:
          // F1 asks for help only in a box that was given MB_HELP, whether or not the focus is on
          // the help button.
          if (key.number == 1 && (box.style & MB_HELP)) {
            result = IDHELP;
          } else {
            term_.bell();
          }
          break;
        case Key::Kind::Character: {
          const char16_t wanted = ovwin::upperUnit(key.character);
          // An access key presses its button at once, without Enter and wherever the focus is.
          for (const MessageBoxButton& b : box.buttons) {
            if (accessKeyOf(b.label) == wanted) result = b.result;
          }
          if (!result) term_.bell();
          break;
        }
        default:
          term_.bell();
          break;
      }
      if (!result) continue;
      if (*result == IDHELP) {
        // The row of buttons is ended first so that the help starts on a line of its own. The box
        // stays open, and the next round draws the row again below it.
        term_.endLine();
        messageBoxHelp(box);
        continue;
      }
      // The answer takes the place of the row of buttons, so the screen keeps a line with what was
      // chosen.
      term_.write("\r\x1b[2K-> " + displayText(resultName(box, *result)) + "\n");
      return *result;
    }
  }

  void runModal(HWND dialog) override {
    Terminal::Input input(term_);
    // The view is taken once, before the first key. The texts above the input line are not redrawn
    // if the dialog changes them later; only the focused control is read afresh.
    const auto view = viewOf(dialog);
    if (!view) return;
    const std::size_t width = static_cast<std::size_t>(std::max(term_.columns() - 2, 20));
    std::string shown = header(view->text, width - 6);
    std::string buttons;
    for (const WindowView& child : view->children) {
      if (child.className == u"Static" && !child.text.empty()) {
        shown += block(child.text, width);
      } else if (child.className == u"Button") {
        // The default button stands in angle brackets, as in a message box, and the brackets take
        // the same columns as the blanks around the others.
        buttons += (child.id == defaultButtonOf(dialog) ? "<" : " ") + choiceLabel(child.text) +
                   (child.id == defaultButtonOf(dialog) ? ">  " : "   ");
      }
    }
    shown += buttons + " (Enter: the default, Esc: Cancel, Tab: the next control)\n";
    term_.write(shown);
    while (!dialogEnded(dialog)) {
      // Drawn before each key, because the last key may have changed the text, the caret or the
      // focus.
      drawFocusLine(dialog);
      const Key key = term_.readKey();
      switch (key.kind) {
        case Key::Kind::Enter:
          dialogKey(dialog, VK_RETURN);
          break;
        case Key::Kind::Escape:
          dialogKey(dialog, VK_ESCAPE);
          break;
        case Key::Kind::Tab:
          dialogKey(dialog, VK_TAB);
          break;
        case Key::Kind::Backspace:
          dialogKey(dialog, VK_BACK);
          break;
        case Key::Kind::Delete:
          dialogKey(dialog, VK_DELETE);
          break;
        case Key::Kind::Left:
          dialogKey(dialog, VK_LEFT);
          break;
        case Key::Kind::Right:
          dialogKey(dialog, VK_RIGHT);
          break;
        case Key::Kind::Home:
          dialogKey(dialog, VK_HOME);
          break;
        case Key::Kind::End:
          dialogKey(dialog, VK_END);
          break;
        case Key::Kind::Function:
          dialogKey(dialog, VK_F1 + key.number - 1);
          break;
        case Key::Kind::Character:
          dialogChar(dialog, key.character);
          break;
        case Key::Kind::End_of_input:
          // As in the scripted driver, the dialog gets an Escape and then the forced cancel. This
          // break leaves the switch only, so the loop ends through dialogEnded.
          dialogKey(dialog, VK_ESCAPE);
          dialogForceCancel(dialog);
          break;
        default:
          term_.bell();
          break;
      }
    }
    auto result = withWindow(dialog, [](Window& w) { return w.dialog.result; });
    std::u16string ended = u"ended";
    // The result is a control's number, and the button with that number gives the text to show. A
    // result that matches no button is shown as "ended".
    if (result) {
      for (const WindowView& child : view->children) {
        if (child.className == u"Button" && child.id == *result) ended = withoutMarker(child.text);
      }
    }
    term_.write("\r\x1b[2K-> " + displayText(ended) + "\n");
  }

  bool browseForFolder(FolderBrowser& browser) override {
    Terminal::Input input(term_);
    const std::size_t width = static_cast<std::size_t>(std::max(term_.columns() - 2, 20));
    term_.write(header(browser.caption(), width - 6) + block(browser.prompt(), width));
    for (;;) {
      // Read again in each round, as the last line may have opened another folder. The numbers a
      // person types refer to this list.
      const std::vector<FolderEntry> entries = browser.children();
      std::string list = "Folder: " + displayText(browser.selectionName()) + "\n";
      const std::size_t shown = std::min(entries.size(), kFoldersShown);
      for (std::size_t i = 0; i < shown; ++i)
        list += "  " + std::to_string(i + 1) + "  " + displayText(entries[i].name) + "\n";
      if (entries.size() > shown)
        list += "  \xE2\x80\xA6 and " + std::to_string(entries.size() - shown) +
                " more (type a name)\n";
      if (entries.empty()) list += "  (no folders here)\n";
      list +=
          "A number or a name opens a folder, .. goes up, Enter chooses this folder, Esc "
          "cancels.\n";
      term_.write(list);
      const std::optional<std::u16string> line = readLine("folder> ", u"");
      if (!line) return false;
      const std::u16string t = trimmed(*line);
      if (t.empty()) {
        // Enter accepts the current folder only while OK is enabled, which depends on the host's
        // callback and flags as well as on the folder.
        if (browser.okEnabled()) return true;
        term_.writeLine("Choose a folder first.");
        continue;
      }
      if (t == u"..") {
        const auto parent = browser.parentOfSelection();
        // There may be no parent, and select may refuse one that lies outside the browser's root;
        // both are reported as the top.
        if (!parent || !browser.select(*parent)) term_.writeLine("This is the top.");
        continue;
      }
      if (isDigits(t)) {
        // Nine digits are at most 999999999, which fits an unsigned long of 32 bits, so std::stoul
        // cannot throw for a long row of digits.
        const std::size_t n = std::stoul(ovwin::toUtf8(t.substr(0, 9)));
        // Checked against the full list and not just the 40 folders shown, so number 41 opens a
        // folder if there is one.
        if (n >= 1 && n <= entries.size()) {
          browser.select(entries[n - 1].posixPath);
        } else {
          term_.writeLine("There is no folder " + displayText(t) + ".");
        }
        continue;
      }
      if (!browser.select(pathFor(browser, entries, t)))
        term_.writeLine("There is no folder " + displayText(t) + " here.");
    }
  }

  std::optional<std::u16string> chooseFile(const FileDialogRequest& request) override {
    Terminal::Input input(term_);
    // Eight columns less than the screen: two left free, as elsewhere, and six for the marks
    // around the title.
    const std::size_t width = static_cast<std::size_t>(std::max(term_.columns() - 8, 20));
    const std::u16string title = request.title.empty()
                                     ? std::u16string(request.forWriting ? u"Save As" : u"Open")
                                     : request.title;
    std::string shown = header(title, width);
    if (!request.extension.empty())
      shown += "Files of type: " + displayText(request.extension) + "\n";
    shown += "Enter chooses the name, Esc cancels.\n";
    term_.write(shown);
    // With startInFolder the line starts empty, so the person has to type a name; otherwise Enter
    // alone accepts the default.
    std::u16string name = request.startInFolder ? std::u16string() : request.defaultName;
    for (;;) {
      const std::optional<std::u16string> line = readLine("File name: ", name);
      if (!line) return std::nullopt;
      // The line is kept as typed, so a refused name comes back for editing. Only the copy passed
      // to acceptFileName is trimmed.
      name = *line;
      std::u16string why;
      if (auto accepted = acceptFileName(request, trimmed(name), why)) return accepted;
      term_.writeLine("  " + displayText(why) + ".");
    }
  }

  void windowChanged(const WindowView& window, std::u16string_view event) override {
    // The old line goes first whatever the event is. A window still visible is then added again at
    // the end, so the one changed last stands lowest among the windows.
    std::erase_if(windows_, [&](const auto& w) { return w.first == window.handle; });
    if (window.visible && event != u"hidden" && event != u"destroyed") {
      std::u16string line = window.text;
      for (const WindowView& child : window.children) {
        if (child.text.empty()) continue;
        // The texts are joined with colons and empty ones left out: a window "Progress" with
        // "Copying", "" and "3 of 9" reads "Progress: Copying: 3 of 9".
        line += (line.empty() ? u"" : u": ") + child.text;
      }
      windows_.emplace_back(window.handle, displayText(line));
    }
    updateStatus();
  }

  void meterChanged(const std::optional<MeterView>& meter, std::u16string_view) override {
    if (!meter) {
      meter_.reset();
    } else {
      // Computed in long long because the difference of two far-apart int values, such as
      // 2000000000 and -2000000000, does not fit an int.
      const long long range = static_cast<long long>(meter->maximum) - meter->minimum;
      const long long done =
          std::clamp<long long>(static_cast<long long>(meter->position) - meter->minimum, 0, range);
      // From 0 to 50 at position 20 this gives 40 percent, and 8 of the 20 places are filled. An
      // empty range would divide by zero, so it counts as 0 percent.
      const int percent = range > 0 ? static_cast<int>(done * 100 / range) : 0;
      constexpr int kBar = 20;
      const int filled = percent * kBar / 100;
      std::string line = displayText(meter->label);
      line += (line.empty() ? "[" : " [") + std::string(static_cast<std::size_t>(filled), '#') +
              std::string(static_cast<std::size_t>(kBar - filled), '-') + "] " +
              std::to_string(percent) + "%";
      meter_ = line;
    }
    updateStatus();
  }

  void helpRequested(const std::u16string& caption, int) override {
    term_.write("\n(help for \"" + displayText(caption) + "\" is not available here)\n");
  }

  void showHelp(const HelpView& view) override {
    std::vector<std::string> viewer;
    switch (view.show) {
      case HelpView::Show::Text:
        term_.write("\n" + displayText(view.text, true) + "\n");
        return;
      case HelpView::Show::Nothing:
        return;  // the host has said why on the command line
      case HelpView::Show::Browser:
        viewer = {"xdg-open", view.target};
        break;
      case HelpView::Show::Pager: {
        // $PAGER may hold options ("less -R"); it is split at blanks, never given to a shell.
        const char* pager = std::getenv("PAGER");
        std::string words = pager && *pager ? pager : "less";
        std::size_t at = 0;
        // "less -R" gives the words "less" and "-R". After the last word at becomes npos, and the
        // search from there finds nothing and ends the loop.
        while ((at = words.find_first_not_of(" \t", at)) != std::string::npos) {
          const std::size_t end = words.find_first_of(" \t", at);
          viewer.push_back(words.substr(at, end == std::string::npos ? end : end - at));
          at = end;
        }
        if (view.line > 1) viewer.push_back("+" + std::to_string(view.line));
        viewer.push_back(view.target);
        break;
      }
    }
    std::u16string why;
    bool shown = false;
    term_.write("\n");  // the viewer starts below the line being typed
    {
      // The pause lasts for this block only, so the terminal is back in the driver's hands before
      // a failure is reported below.
      Terminal::Pause pause(term_);
      shown = runViewer(viewer, why);
    }
    if (!shown) term_.writeLine("\nThe help cannot be shown: " + displayText(why) + ".");
  }

  void writeOutput(std::string_view utf8) override {
    // The status lines sit below the scrolling region: output scrolls above them.
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    // Flushed at once, so the text does not wait in the stdio buffer while prompts and status
    // lines are drawn around it.
    std::fflush(stdout);
  }

  // Nothing to do: keys are read inside the interactions, and modeless windows have only their
  // status lines.
  void dispatch() override {}

 private:
  static std::u16string trimmed(std::u16string_view t) {
    while (!t.empty() && (t.front() == u' ' || t.front() == u'\t'))
      t.remove_prefix(1);
    while (!t.empty() && (t.back() == u' ' || t.back() == u'\t'))
      t.remove_suffix(1);
    return std::u16string(t);
  }

  // A folder a person typed: a full path, a drive, or a name below the selection.
  static std::string pathFor(const FolderBrowser& browser, const std::vector<FolderEntry>& entries,
                             const std::u16string& typed) {
    // The listed names come first, compared without case, so "docs" opens "Docs" with the spelling
    // used on disk.
    for (const FolderEntry& e : entries) {
      if (ovwin::equalNoCase(e.name, typed)) return e.posixPath;
    }
    // typed must not be empty, as its first character is read here; browseForFolder has dealt with
    // the empty line before it calls.
    if (typed[0] == u'/' || typed[0] == u'\\' || (typed.size() >= 2 && typed[1] == u':'))
      return ovwin::toPosixPath(typed);
    const std::string base = browser.selection();
    if (base.empty()) return {};
    return (base == "/" ? "/" : base + "/") + ovwin::toUtf8(typed);
  }

  void drawFocusLine(HWND dialog) {
    const HWND focus =
        withWindow(dialog, [](Window& w) { return w.dialog.focus; }).value_or(nullptr);
    const auto w = windowCopy(focus);
    if (w && w->kind == WindowKind::Edit) {
      // The anchor can lie on either side of the caret, while the selection is passed as start and
      // end: an anchor of 5 with the caret at 2 gives 2 and 5.
      term_.drawEditLine("> ", w->text, w->edit.caret, std::min(w->edit.anchor, w->edit.caret),
                         std::max(w->edit.anchor, w->edit.caret));
    } else if (w && w->kind == WindowKind::Button) {
      term_.write("\r\x1b[2K[" + choiceLabel(w->text) + "] (Enter or Space presses it)");
    } else {
      term_.write("\r\x1b[2K");
    }
  }

  // A line edited at the terminal; nothing when the person cancelled or input ended.
  // At the host's input (hostKeys) each key goes to the host's message loop first, and one
  // that it takes (F1 that opened help) leaves the line as it was.
  std::optional<std::u16string> readLine(std::string_view prompt, std::u16string text,
                                         bool hostKeys = false) {
    // The caret is an index from 0 to text.size(), so it can stand after the last character. It
    // starts there, ready to add to the text offered.
    std::size_t caret = text.size();
    for (;;) {
      // The caret is passed for both ends of the selection as well, since a line edited here has
      // none.
      term_.drawEditLine(prompt, text, caret, caret, caret);
      const Key key = term_.readKey();
      if (hostKeys) {
        const int vk = virtualKeyOf(key);
        // A key without a virtual-key code is not offered. After one the host takes, the line is
        // drawn again, as the host may have written over it.
        if (vk && offerKey(vk)) continue;
      }
      switch (key.kind) {
        case Key::Kind::Enter:
          term_.endLine();
          return text;
        case Key::Kind::Escape:
        case Key::Kind::End_of_input:
          term_.endLine();
          return std::nullopt;
        case Key::Kind::Backspace:
          // The caret moves back first and then the character under it is erased: in "abc" with
          // the caret at 2, "b" goes and the caret is at 1.
          if (caret > 0) text.erase(--caret, 1);
          break;
        case Key::Kind::Delete:
          if (caret < text.size()) text.erase(caret, 1);
          break;
        case Key::Kind::Left:
          if (caret > 0) --caret;
          break;
        case Key::Kind::Right:
          if (caret < text.size()) ++caret;
          break;
        case Key::Kind::Home:
          caret = 0;
          break;
        case Key::Kind::End:
          caret = text.size();
          break;
        case Key::Kind::Character:
          // Control characters are dropped without a bell, as they would upset the line when it is
          // drawn.
          if (key.character >= 0x20 && key.character != 0x7F)
            text.insert(caret++, 1, key.character);
          break;
        default:
          term_.bell();
          break;
      }
    }
  }

  void updateStatus() {
    // The full set of lines is passed each time, windows first and the meter last. When all have
    // ended the set is empty, which takes the status lines away.
    std::vector<std::string> lines;
    for (const auto& w : windows_)
      lines.push_back(w.second);
    if (meter_) lines.push_back(*meter_);
    term_.setStatusLines(lines);
  }

  Terminal term_;
  // Handle and finished text of each visible modeless window, in the order shown. windowChanged
  // keeps at most one entry for a handle by removing the old one first.
  std::vector<std::pair<HWND, std::string>> windows_;
  // Empty while no meter runs, so that updateStatus leaves its line out.
  std::optional<std::string> meter_;
};

}  // namespace

std::unique_ptr<Driver> makeTerminalDriver(int inFd, int outFd) {
  return std::make_unique<TerminalDriver>(inFd, outFd);
}

}  // namespace ovwin::desktop::detail
