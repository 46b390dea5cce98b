// ovhost: runs LISP scripts in a document with the default modules loaded, or gives an
// interactive prompt with line editing and history.
#include <readline/history.h>
#include <readline/readline.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "ovhost/host.h"
#include "ovwin/desktop.h"
#include "ovwin/module.h"
#include "ovwin/text.h"
#include "test_runner.h"

namespace {

constexpr const char* kVersion = "ovhost 1.38";

constexpr const char* kUsage =
    "usage: ovhost [options] [script.lsp ...]\n"
    "       ovhost --test [--junit FILE] [options] test.lsp ...\n"
    "\n"
    "Runs each script at the top level of the first document, with the default modules\n"
    "loaded; without a script, gives an interactive LISP prompt. With --test, runs each\n"
    "file as a test, in a fresh document and a private configuration of its own, and\n"
    "reports its checks (ovhost:check-equal and the like; docs/testing.md).\n"
    "\n"
    "options:\n"
    "  --open DRAWING        open this drawing file as the first document\n"
    "  --profile NAME        make NAME the current profile\n"
    "  --answers FILE        queue the answers in FILE for the desktop's dialogs\n"
    "                        (docs/desktop.md gives the format; may be repeated)\n"
    "  --load MODULE         load a module as well (may be repeated)\n"
    "  --no-default-modules  do not load the default modules\n"
    "  -e, --eval TEXT       evaluate TEXT after the scripts (may be repeated)\n"
    "  -i, --interactive     give the prompt after the scripts\n"
    "  -q, --quiet           do not echo the command line: no prompt, and no echo of the\n"
    "                        lines read at it (what scripts print is still shown)\n"
    "  --test                run the files as tests: one line per failed check, then\n"
    "                        \"N passed, N failed\"\n"
    "  --junit FILE          with --test: also write the results as JUnit XML\n"
    "  -v, --verbose         with --test: show what the files print\n"
    "  --help                show this text\n"
    "  --version             show the version\n"
    "\n"
    "The default modules are those named in OVHOST_MODULES (separated by ';'), else\n"
    "vextutil.ovx, looked for beside ovhost, in the current folder, on PATH, then in\n"
    "the modules folder of the installation.\n"
    "The exit status is 0 when every script ran without an uncaught error (with --test:\n"
    "when every check passed), 1 otherwise, 2 for bad options, a file of answers that\n"
    "cannot be read or a module that cannot be loaded.\n";

struct Options {
  std::string open;
  std::string profile;
  std::vector<std::string> scripts;
  std::vector<std::string> evals;
  std::vector<std::string> modules;
  std::vector<std::string> answers;
  bool defaultModules = true;
  bool interactive = false;
  bool quiet = false;
  bool test = false;
  bool verbose = false;
  std::string junit;
};

bool parse(int argc, char** argv, Options& o, int& exitStatus) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "ovhost: %s needs a value\n", a.c_str());
        return false;
      }
      into = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      exitStatus = 0;
      return false;
    } else if (a == "--version") {
      std::printf("%s\n", kVersion);
      exitStatus = 0;
      return false;
    } else if (a == "--open") {
      if (!value(o.open)) return exitStatus = 2, false;
    } else if (a == "--profile") {
      if (!value(o.profile)) return exitStatus = 2, false;
    } else if (a == "--load") {
      if (!value(v)) return exitStatus = 2, false;
      o.modules.push_back(v);
    } else if (a == "--answers") {
      if (!value(v)) return exitStatus = 2, false;
      o.answers.push_back(v);
    } else if (a == "--no-default-modules") {
      o.defaultModules = false;
    } else if (a == "-e" || a == "--eval") {
      if (!value(v)) return exitStatus = 2, false;
      o.evals.push_back(v);
    } else if (a == "-i" || a == "--interactive") {
      o.interactive = true;
    } else if (a == "-q" || a == "--quiet") {
      o.quiet = true;
    } else if (a == "--test") {
      o.test = true;
    } else if (a == "--junit") {
      if (!value(o.junit)) return exitStatus = 2, false;
    } else if (a == "-v" || a == "--verbose") {
      o.verbose = true;
    } else if (a == "--") {
      for (++i; i < argc; ++i)
        o.scripts.emplace_back(argv[i]);
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "ovhost: unknown option %s (see --help)\n", a.c_str());
      exitStatus = 2;
      return false;
    } else {
      o.scripts.push_back(a);
    }
  }
  if (o.test && o.scripts.empty()) {
    std::fprintf(stderr, "ovhost: --test needs at least one file\n");
    return exitStatus = 2, false;
  }
  if (o.test && (!o.evals.empty() || o.interactive)) {
    std::fprintf(stderr, "ovhost: --test runs files only (no -e, no -i)\n");
    return exitStatus = 2, false;
  }
  if (!o.test && (!o.junit.empty() || o.verbose)) {
    std::fprintf(stderr, "ovhost: --junit and --verbose go with --test\n");
    return exitStatus = 2, false;
  }
  return true;
}

std::vector<std::string> defaultModules() {
  std::vector<std::string> names;
  const char* configured = std::getenv("OVHOST_MODULES");
  std::string list = configured ? configured : "vextutil.ovx";
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = list.find(';', start);
    const std::string name = list.substr(start, end == std::string::npos ? end : end - start);
    if (!name.empty()) names.push_back(name);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return names;
}

bool readFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return true;
}

// True when the text so far holds complete forms: parentheses balance outside strings and
// comments. A line that is not a form (a command name) is complete at once.
bool complete(const std::string& text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"')
      inString = true;
    else if (c == ';') {
      if (i + 1 < text.size() && text[i + 1] == '|') {
        const std::size_t close = text.find("|;", i + 2);
        if (close == std::string::npos) return false;
        i = close + 1;
      } else {
        while (i < text.size() && text[i] != '\n')
          ++i;
      }
    } else if (c == '(')
      ++depth;
    else if (c == ')')
      --depth;
  }
  return depth <= 0 && !inString;
}

std::string trim(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const std::size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Tab at the prompt: the names bound in the active document (functions and variables, the
// modules' included) that begin with the word typed, in the word's case when it has no
// capital letter, since scripts are often written in lower case.
ovhost::Host* completingHost = nullptr;
std::vector<std::string> candidates;
std::size_t nextCandidate = 0;

char* nextCompletion(const char* text, int state) {
  if (state == 0) {
    candidates.clear();
    nextCandidate = 0;
    if (!completingHost) return nullptr;
    const std::string word = text;
    const bool lower = word.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos &&
                       word.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos;
    for (const std::u16string& name : completingHost->completions(ovwin::fromUtf8(word))) {
      std::string utf8 = ovwin::toUtf8(name);
      if (lower) {
        for (char& c : utf8) {
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
      }
      candidates.push_back(std::move(utf8));
    }
  }
  if (nextCandidate >= candidates.size()) return nullptr;
  return ::strdup(candidates[nextCandidate++].c_str());
}

char** completeName(const char* text, int, int) {
  ::rl_attempted_completion_over = 1;  // names only, never file names
  if (!*text) return nullptr;
  return ::rl_completion_matches(text, nextCompletion);
}

void setUpCompletion(ovhost::Host& host) {
  completingHost = &host;
  static char breaks[] = " \t\n\"'()";
  ::rl_completer_word_break_characters = breaks;
  ::rl_attempted_completion_function = completeName;
}

// F1 at a line that readline edits reaches the host's message loop as at any other input:
// its filters, or the host's help on the command that runs. Readline gives the terminal
// back meanwhile, since the help may start a pager, and draws its line again afterwards.
int helpKey(int, int) {
  ::rl_deprep_terminal();
  std::fputs("\n", stdout);
  ovwin::desktop::offerKey(VK_F1);
  std::fflush(stdout);
  ::rl_prep_terminal(1);
  ::rl_on_new_line();
  ::rl_redisplay();
  return 0;
}

void bindHelpKey() {
  static bool bound = false;
  if (bound) return;
  bound = true;
  ::rl_initialize();
  for (const char* f1 : {"\033OP", "\033[11~"})
    ::rl_bind_keyseq(f1, helpKey);
}

// One line of standard input with a prompt: readline on a terminal; otherwise a plain read,
// and since nothing then shows the prompt or what was read, the host echoes both, so that the
// output reads as the session would. Quiet leaves that echo out, never what the forms print.
bool readLine(const char* promptText, std::string& line, bool history, bool echo) {
  if (::isatty(STDIN_FILENO)) {
    bindHelpKey();
    char* got = ::readline(echo ? promptText : "");
    if (!got) return false;
    line = got;
    std::free(got);
    if (history && !trim(line).empty()) ::add_history(line.c_str());
    return true;
  }
  if (echo) std::fputs(promptText, stdout);
  if (!std::getline(std::cin, line)) return false;
  if (echo) std::printf("%s\n", line.c_str());
  return true;
}

// The interactive prompt: forms are evaluated and their value echoed; a word runs the host
// command or the LISP command C:<word>.
void prompt(ovhost::Host& host, bool echo) {
  std::string pending;
  for (;;) {
    std::string line;
    std::fflush(stdout);
    if (!readLine(pending.empty() ? "Command: " : "(_> ", line, true, echo)) break;
    pending += line;
    pending += '\n';
    if (!complete(pending)) continue;
    const std::string input = trim(pending);
    pending.clear();
    if (input.empty()) continue;
    const ovhost::EvalOutcome r = host.commandLine(ovwin::fromUtf8(input));
    std::fflush(stdout);
    if (r.ok && !r.value.empty()) std::printf("%s\n", ovwin::toUtf8(r.value).c_str());
    std::fflush(stdout);
  }
  if (echo) std::printf("\n");  // ends the last prompt's line
}

// The installation's modules folder, searched after PATH: where the package puts the
// module and its resource file, found from ovhost's own folder.
void addModulesFolder() {
#ifdef OVHOST_MODULES_FROM_BIN
  const std::string folder = ovwin::executableFolder() + "/" + OVHOST_MODULES_FROM_BIN;
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ovwin::addLibraryFolder(folder);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  int exitStatus = 0;
  if (!parse(argc, argv, options, exitStatus)) return exitStatus;
  addModulesFolder();

  if (options.test) {
    ovhost::TestRunOptions t;
    t.files = options.scripts;
    t.junit = options.junit;
    t.verbose = options.verbose;
    t.open = options.open;
    t.profile = options.profile;
    t.answers = options.answers;
    t.modules = options.defaultModules ? defaultModules() : std::vector<std::string>();
    t.modules.insert(t.modules.end(), options.modules.begin(), options.modules.end());
    return ovhost::runTests(t);
  }

  for (const std::string& file : options.answers) {
    std::u16string why;
    if (!ovwin::desktop::queueAnswersFile(file, why)) {
      std::fprintf(stderr, "ovhost: %s\n", ovwin::toUtf8(why).c_str());
      return 2;
    }
  }

  // What LISP and the modules print always reaches standard output; quiet only drops the
  // prompt's echo.
  ovhost::Host host;
  std::u16string why;
  // A command that asks the user reads the next line of standard input.
  host.setUserInput([&options](std::u16string_view text, std::u16string& answer) {
    std::fflush(stdout);
    std::string line;
    const std::string promptText = ovwin::toUtf8(text);
    if (!readLine(promptText.c_str(), line, false, !options.quiet)) return false;
    answer = ovwin::fromUtf8(trim(line));
    return true;
  });
  host.prepareProfiles();
  if (!options.profile.empty() && !host.setProfile(ovwin::fromUtf8(options.profile), &why)) {
    std::fprintf(stderr, "ovhost: cannot use the profile %s: %s\n", options.profile.c_str(),
                 ovwin::toUtf8(why).c_str());
    return 2;
  }
  const ovhost::DocumentId first = options.open.empty()
                                       ? host.newDrawing()
                                       : host.openDrawing(ovwin::fromUtf8(options.open), &why);
  if (first == ovhost::kNoDocument) {
    std::fprintf(stderr, "ovhost: cannot open %s: %s\n", options.open.c_str(),
                 ovwin::toUtf8(why).c_str());
    return 2;
  }
  std::vector<std::string> modules =
      options.defaultModules ? defaultModules() : std::vector<std::string>();
  modules.insert(modules.end(), options.modules.begin(), options.modules.end());
  for (const std::string& m : modules) {
    if (!host.loadModule(ovwin::fromUtf8(m), &why)) {
      std::fprintf(stderr, "ovhost: cannot load %s: %s\n", m.c_str(), ovwin::toUtf8(why).c_str());
      return 2;
    }
  }

  int status = 0;
  for (const std::string& path : options.scripts) {
    std::string text;
    if (!readFile(path, text)) {
      std::fprintf(stderr, "ovhost: cannot read %s\n", path.c_str());
      status = 1;
      break;
    }
    const ovhost::EvalOutcome r =
        host.eval(host.activeDocument(), ovwin::fromUtf8(text), ovwin::fromUtf8(path));
    if (!r.ok) {
      status = 1;
      break;
    }
  }
  for (const std::string& e : options.evals) {
    if (status != 0) break;
    const ovhost::EvalOutcome r = host.eval(ovwin::fromUtf8(e));
    if (!r.ok) {
      status = 1;
    } else {
      std::fflush(stdout);
      std::printf("%s\n", ovwin::toUtf8(r.value).c_str());
    }
  }
  if (options.interactive || (options.scripts.empty() && options.evals.empty())) {
    setUpCompletion(host);
    prompt(host, !options.quiet);
  }
  std::fflush(stdout);
  // Answers nobody asked for usually mean that a script showed fewer dialogs than its
  // answers file expected.
  if (const std::size_t left = ovwin::desktop::pendingAnswers().size())
    std::fprintf(stderr, "ovhost: %zu queued answer%s not used\n", left,
                 left == 1 ? " was" : "s were");
  return status;
}
