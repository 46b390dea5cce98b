// The host's side of key presses at its input (the hook that sees each key first) and of
// help opened at a topic: the record entry the scripted driver writes and the viewer
// programs the terminal driver starts.
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "driver.h"
#include "ovwin/text.h"

// Passes key presses to one process-wide hook and help views to the current driver, and supplies
// what the drivers need to carry help out. A key is offered by its virtual-key code, which
// virtualKeyOfCharacter derives from a typed character. showHelp hands the view on; helpEntry
// turns such a view into a record entry, while runViewer starts a program and blocks until it
// ends.
extern char** environ;

namespace ovwin::desktop {

namespace {

// Atomic, so the hook can be replaced on one thread while another offers a key.
std::atomic<KeyHook> keyHook{nullptr};

const char16_t* showName(HelpView::Show show) {
  switch (show) {
    case HelpView::Show::Text:
      return u"text";
    case HelpView::Show::Browser:
      return u"browser";
    case HelpView::Show::Pager:
      return u"pager";
    case HelpView::Show::Nothing:
      break;
  }
  return u"nothing";
}

}  // namespace

void setKeyHook(KeyHook hook) noexcept {
  keyHook.store(hook);
}

bool offerKey(int virtualKey) {
  // Loaded once, so a hook cleared between the test and the call cannot lead to a call through
  // null.
  const KeyHook hook = keyHook.load();
  return hook && hook(virtualKey);
}

// Letters share the code of their capital: 'a' gives 97 - 97 + 65 = 65, the same as 'A'. A
// character outside letters, digits and space gives VK_PACKET.
int virtualKeyOfCharacter(char16_t c) noexcept {
  if (c >= u'a' && c <= u'z') return c - u'a' + 'A';
  if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return c;
  if (c == u' ') return VK_SPACE;
  return VK_PACKET;
}

void showHelp(const HelpView& view) {
  if (auto driver = detail::currentDriver()) driver->showHelp(view);
}

namespace detail {

Shown helpEntry(const HelpView& view) {
  Shown entry{u"help-topic", view.topic, view.command, {}};
  entry.details.push_back({u"file", view.file});
  entry.details.push_back({u"shown", showName(view.show)});
  if (view.show == HelpView::Show::Text) entry.details.push_back({u"text", view.text});
  if (!view.target.empty()) entry.details.push_back({u"target", ovwin::fromUtf8(view.target)});
  if (view.show == HelpView::Show::Pager)
    entry.details.push_back({u"line", ovwin::fromUtf8(std::to_string(view.line))});
  if (!view.note.empty()) entry.details.push_back({u"note", view.note});
  return entry;
}

bool runViewer(const std::vector<std::string>& argv, std::u16string& why) {
  if (argv.empty() || argv[0].empty()) {
    why = u"no viewer is named";
    return false;
  }
  // These pointers borrow the strings in argv, and the null at the end marks where the list stops
  // for posix_spawnp.
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t child = 0;
  // The error comes back as the return value, not in errno, so strerror gets rc.
  const int rc = ::posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    why = ovwin::fromUtf8(argv[0] + " cannot be started: " + std::strerror(rc));
    return false;
  }
  int status = 0;
  // A signal can interrupt the wait. Trying again keeps the child from being left unreaped.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      why = ovwin::fromUtf8(argv[0] + " could not be waited for");
      return false;
    }
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  // posix_spawnp reports a program it cannot find as the child's status 127.
  why = ovwin::fromUtf8(WIFEXITED(status) && WEXITSTATUS(status) == 127
                            ? argv[0] + " cannot be started"
                            : argv[0] + " ended with a failure");
  return false;
}

}  // namespace detail

}  // namespace ovwin::desktop
