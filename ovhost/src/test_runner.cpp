// ovhost --test. Each file runs in a child process: a new host with one new document and the
// modules loaded, in a private configuration (its own home, XDG folders, registry and
// Windows folder under a temporary folder, removed afterwards, and the scripted desktop), so
// that no file sees what another one did and none touches the user's own settings. The child
// sends its checks back through a pipe; the parent prints the failures, the closing count
// and, when asked, JUnit XML. A child that crashes fails its file and the run goes on.
#include "test_runner.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ovhost/host.h"
#include "ovwin/desktop.h"
#include "ovwin/text.h"

namespace ovhost {

namespace {

// A failure or a passed check as the parent reports it.
struct Result {
  bool passed = false;
  bool error = false;  // the file stopped, or could not run: not a check
  std::string source;
  // 0 means that no line is known; failureLine then leaves the number out.
  std::uint32_t line = 0;
  std::string label;
  std::string message;
};

// What runFile hands to runTests and writeJunit. Its results are not empty: a file without checks
// gets an error entry instead, so it cannot pass unnoticed.
struct FileReport {
  std::string file;
  std::vector<Result> results;
  // The host's output from the O record; it stays empty when the child ended before sending one.
  std::string output;
  double seconds = 0;
};

// Records travel one per line, their fields separated by tabs.
std::string escapeField(std::string_view s) {
  std::string out;
  for (const char c : s) {
    // The backslash is doubled as well, so that splitRecord can tell a real tab from a backslash
    // followed by t in the text. With tabs and newlines gone from the fields, a raw tab can only
    // separate fields and a raw newline can only end a record.
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<std::string> splitRecord(const std::string& line) {
  // Starts with one empty field, so f[0] exists even for an empty line. Two tabs in a row give an
  // empty field, which keeps the later fields at their index.
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') {
      fields.emplace_back();
    } else if (c == '\\' && i + 1 < line.size()) {
      // Undoes escapeField: t and n become tab and newline, and another character, such as the
      // second backslash of a pair, stands for itself. A lone backslash at the end of the line is
      // kept by the branch below.
      const char e = line[++i];
      fields.back() += e == 't' ? '\t' : e == 'n' ? '\n' : e;
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// A pipe may take only part of a long report per call, hence the loop. An error ends it without a
// word; the parent then finds no closing record and reports that.
void writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// The private configuration of one file, as tests/run-isolated makes it.
void usePrivateConfiguration(const std::string& base) {
  for (const char* sub : {"/home", "/config", "/data", "/cache", "/work"})
    ::mkdir((base + sub).c_str(), 0700);
  ::setenv("HOME", (base + "/home").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (base + "/cache").c_str(), 1);
  ::setenv("OVWIN_ROOT", (base + "/ovwin").c_str(), 1);
  ::setenv("OVHOST_TEST_DIR", (base + "/work").c_str(), 1);
  ::setenv("OVWIN_DESKTOP", "scripted", 1);
  ::unsetenv("OVWIN_REGISTRY_DIR");
  ::unsetenv("OVWIN_WINDOWS_DIR");
  ::unsetenv("OVWIN_HKLM_WRITABLE");
}

// The child's side: runs one file and writes its records to fd. Answers the exit status.
int runInChild(const std::string& file, const TestRunOptions& o, int fd) {
  // Sends the reason as an X record, which also closes the report. The status is 0 on purpose: any
  // other value would make runFile add a second error for the same problem.
  auto problem = [fd](const std::string& what) {
    writeAll(fd, "X\t" + escapeField(what) + "\n");
    return 0;
  };
  for (const std::string& a : o.answers) {
    std::u16string why;
    if (!ovwin::desktop::queueAnswersFile(a, why)) return problem(ovwin::toUtf8(why));
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return problem("cannot read the file");
  std::ostringstream all;
  all << in.rdbuf();
  std::string text = all.str();
  // Drops a UTF-8 byte order mark, so that the script's text begins with its first real character.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);

  // Records are gathered here and sent in one go after the evaluation, so a crash inside host.eval
  // loses the file's earlier checks and the parent reports only the signal.
  std::string records;
  {
    Host host(HostOptions{o.verbose});
    host.setTestMode(true);
    std::u16string why;
    host.prepareProfiles();
    if (!o.profile.empty() && !host.setProfile(ovwin::fromUtf8(o.profile), &why))
      return problem("cannot use the profile " + o.profile + ": " + ovwin::toUtf8(why));
    const DocumentId first =
        o.open.empty() ? host.newDrawing() : host.openDrawing(ovwin::fromUtf8(o.open), &why);
    if (first == kNoDocument) return problem("cannot open " + o.open + ": " + ovwin::toUtf8(why));
    for (const std::string& m : o.modules) {
      if (!host.loadModule(ovwin::fromUtf8(m), &why))
        return problem("cannot load " + m + ": " + ovwin::toUtf8(why));
    }
    const EvalOutcome r =
        host.eval(host.activeDocument(), ovwin::fromUtf8(text), ovwin::fromUtf8(file));
    // Taken whether or not the evaluation succeeded: checks made before an uncaught error still
    // count, and the E record then adds the error itself.
    for (const CheckOutcome& c : host.takeChecks()) {
      records += "C\t" + std::string(c.passed ? "1" : "0") + "\t" +
                 escapeField(ovwin::toUtf8(c.source)) + "\t" + std::to_string(c.line) + "\t" +
                 escapeField(ovwin::toUtf8(c.label)) + "\t" +
                 escapeField(ovwin::toUtf8(c.message)) + "\n";
    }
    if (!r.ok) {
      records +=
          "E\t" + std::to_string(r.errorLine) + "\t" + escapeField(ovwin::toUtf8(r.error)) + "\n";
    }
    // Sent last and even when the output is empty, since the parent takes its arrival as proof
    // that the report is whole.
    records += "O\t" + escapeField(ovwin::toUtf8(host.output())) + "\n";
    // Written while the host still exists, so a crash in its destructor cannot lose the checks;
    // the parent then lists them together with the signal.
    writeAll(fd, records);
  }
  // Goes to the stderr shared with the parent, not into the records, so unused answers do not fail
  // the file.
  if (const std::size_t left = ovwin::desktop::pendingAnswers().size())
    std::fprintf(stderr, "ovhost: %s: %zu queued answer%s not used\n", file.c_str(), left,
                 left == 1 ? " was" : "s were");
  return 0;
}

void removeTree(const std::string& base) {
  namespace fs = std::filesystem;
  // The error_code overloads keep a failed clean-up from throwing and ending the whole run.
  std::error_code ec;
  // A test may leave read-only files and folders behind; removing needs write access.
  for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    // Access is added to a folder before increment steps into it, which is what lets the walk
    // enter it. An error set here does not stop the loop, as increment overwrites ec before the
    // next test.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(base, ec);
}

// An entry for the file as a whole, without label or line. passed stays false, so runTests counts
// it as failed, while writeJunit counts it as an error.
Result problemResult(const std::string& file, const std::string& message) {
  Result r;
  r.error = true;
  r.source = file;
  r.message = message;
  return r;
}

FileReport runFile(const std::string& file, const TestRunOptions& o) {
  FileReport report;
  report.file = file;
  const auto started = std::chrono::steady_clock::now();
  const char* tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the X characters in place, so
  // the string must stay writable, and base is copied from it only afterwards.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ovhost-test.XXXXXX";
  int fds[2];
  if (!::mkdtemp(pattern.data()) || ::pipe(fds) != 0) {
    report.results.push_back(problemResult(file, "cannot make a private configuration"));
    return report;
  }
  const std::string base = pattern;
  // Text still buffered at the fork would be copied into the child and printed a second time when
  // the child flushes.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    // Done after the fork, so the parent's environment stays as it was for the next file, and
    // before runInChild, so the host starts with the private folders.
    usePrivateConfiguration(base);
    const int status = runInChild(file, o, fds[1]);
    ::close(fds[1]);
    std::fflush(stdout);
    // The child has to end here; returning would take it into the loop of runTests, where it would
    // run the remaining files too.
    std::exit(status);
  }
  ::close(fds[1]);
  std::string received;
  if (pid > 0) {
    char buf[65536];
    ssize_t n;
    // Reads to the end before waitpid: a child whose report exceeds the pipe's capacity blocks in
    // write until someone reads, and waiting first would hang both. The end comes only when no
    // write end is open, which is why the parent closed its own copy above.
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
      received.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
    report.results.push_back(problemResult(file, "cannot start a process for the file"));
    removeTree(base);
    return report;
  }
  removeTree(base);

  // Set by an X or O record, one of which closes a whole report. C and E records do not set it,
  // because an O record follows them.
  bool sawEnd = false;
  std::istringstream lines(received);
  std::string line;
  while (std::getline(lines, line)) {
    const std::vector<std::string> f = splitRecord(line);
    // The field count is checked before indexing, so a record cut short is skipped. The six are
    // the letter C, the passed flag, source, line, label and message.
    if (f[0] == "C" && f.size() == 6) {
      Result r;
      r.passed = f[1] == "1";
      r.source = f[2].empty() ? file : f[2];
      r.line = static_cast<std::uint32_t>(std::strtoul(f[3].c_str(), nullptr, 10));
      r.label = f[4];
      r.message = f[5];
      report.results.push_back(std::move(r));
    } else if (f[0] == "E" && f.size() == 3) {
      Result r = problemResult(file, "error: " + f[2] + " (the rest of the file did not run)");
      r.line = static_cast<std::uint32_t>(std::strtoul(f[1].c_str(), nullptr, 10));
      report.results.push_back(std::move(r));
    } else if (f[0] == "X" && f.size() == 2) {
      report.results.push_back(problemResult(file, f[1]));
      sawEnd = true;
    } else if (f[0] == "O" && f.size() == 2) {
      report.output = f[1];
      sawEnd = true;
    }
  }
  // At most one verdict is added, the most telling first: a killed child usually sends no closing
  // record either, and separate tests would report it twice. An E record alone already fills
  // results, so "no check ran" is not added to it.
  if (WIFSIGNALED(status)) {
    report.results.push_back(problemResult(file, "the test ended by signal " +
                                                     std::to_string(WTERMSIG(status)) + " (" +
                                                     strsignal(WTERMSIG(status)) + ")"));
  } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    report.results.push_back(problemResult(
        file, "the test's process ended with status " + std::to_string(WEXITSTATUS(status))));
  } else if (!sawEnd) {
    report.results.push_back(problemResult(file, "the test ended without a report"));
  } else if (report.results.empty()) {
    // A file that ran no check proves nothing, and usually means its checks were skipped.
    report.results.push_back(problemResult(file, "no check ran"));
  }
  // Covers the whole stay in this function, with module loading and the removal of the folder, not
  // just the evaluation. The early returns above leave it at 0.
  report.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return report;
}

// Gives "a.lsp:12: label: message" for a failed check; an error has no label, as in "a.lsp: cannot
// read the file".
std::string failureLine(const Result& r) {
  std::string where = r.source;
  if (r.line > 0) where += ":" + std::to_string(r.line);
  if (r.error) return where + ": " + r.message;
  return where + ": " + r.label + ": " + r.message;
}

// XML 1.0 text: the five reserved characters escaped, other control characters (which XML
// cannot hold at all) shown as \xNN.
std::string xml(std::string_view s) {
  std::string out;
  for (const char c : s) {
    // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would pass
    // for control characters below 0x20. As unsigned values they are copied unchanged, while byte
    // 7 becomes \x07.
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        if (u < 0x20 && c != '\n' && c != '\t' && c != '\r') {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", u);
          out += hex;
        } else {
          out += c;
        }
    }
  }
  return out;
}

// Turns a path into a dotted name: "./tests/geo/line.lsp" gives "tests.geo.line". The leading "./"
// must go before the slashes are replaced, or "./a.lsp" would end up as "..a". A file named just
// ".lsp" keeps its name.
std::string className(const std::string& file) {
  std::string name = file;
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".lsp") == 0)
    name.resize(name.size() - 4);
  while (name.rfind("./", 0) == 0)
    name.erase(0, 2);
  for (char& c : name) {
    if (c == '/') c = '.';
  }
  return name;
}

bool writeJunit(const std::string& path, const std::vector<FileReport>& reports) {
  // The totals are counted in a pass of their own because they are attributes of the root element,
  // which is written before any suite.
  std::size_t tests = 0;
  std::size_t failures = 0;
  std::size_t errors = 0;
  double seconds = 0;
  for (const FileReport& f : reports) {
    // Errors are included, since each result, check or not, becomes a testcase below.
    tests += f.results.size();
    seconds += f.seconds;
    for (const Result& r : f.results) {
      if (r.error) {
        ++errors;
      } else if (!r.passed) {
        ++failures;
      }
    }
  }
  std::ostringstream x;
  char time[32];
  std::snprintf(time, sizeof time, "%.3f", seconds);
  x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    << "<testsuites name=\"ovhost\" tests=\"" << tests << "\" failures=\"" << failures
    << "\" errors=\"" << errors << "\" time=\"" << time << "\">\n";
  for (const FileReport& f : reports) {
    std::size_t fileFailures = 0;
    std::size_t fileErrors = 0;
    for (const Result& r : f.results) {
      if (r.error) {
        ++fileErrors;
      } else if (!r.passed) {
        ++fileFailures;
      }
    }
    // The buffer can be reused, as the total time has already been copied into the stream.
    std::snprintf(time, sizeof time, "%.3f", f.seconds);
    x << "  <testsuite name=\"" << xml(f.file) << "\" tests=\"" << f.results.size()
      << "\" failures=\"" << fileFailures << "\" errors=\"" << fileErrors << "\" time=\"" << time
      << "\">\n";
    const std::string cls = xml(className(f.file));
    for (const Result& r : f.results) {
      // An error has no label, so it gets a fixed name.
      const std::string name = r.error ? "(the file)" : r.label;
      x << "    <testcase classname=\"" << cls << "\" name=\"" << xml(name) << "\" file=\""
        << xml(r.source) << "\" line=\"" << r.line << "\"";
      if (r.passed) {
        x << "/>\n";
        continue;
      }
      const char* kind = r.error ? "error" : "failure";
      x << ">\n      <" << kind << " message=\"" << xml(r.message) << "\">" << xml(failureLine(r))
        << "</" << kind << ">\n    </testcase>\n";
    }
    x << "    <system-out>" << xml(f.output) << "</system-out>\n  </testsuite>\n";
  }
  x << "</testsuites>\n";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << x.str();
  out.close();
  // Tested after close, which flushes, so that a failed open, a failed write and a full disk all
  // give false.
  return static_cast<bool>(out);
}

}  // namespace

int runTests(const TestRunOptions& options) {
  std::vector<FileReport> reports;
  std::size_t passed = 0;
  std::size_t failed = 0;
  for (const std::string& file : options.files) {
    FileReport report = runFile(file, options);
    for (const Result& r : report.results) {
      if (r.passed) {
        ++passed;
        continue;
      }
      ++failed;
      std::printf("%s\n", failureLine(r).c_str());
    }
    // Shows each file's failures as soon as it is done, even when stdout is a pipe or a file.
    std::fflush(stdout);
    // The move empties report, so the loop that prints its results has to come first.
    reports.push_back(std::move(report));
  }
  std::printf("%zu passed, %zu failed\n", passed, failed);
  std::fflush(stdout);
  if (!options.junit.empty() && !writeJunit(options.junit, reports)) {
    std::fprintf(stderr, "ovhost: cannot write %s\n", options.junit.c_str());
    // Takes precedence over the checks' outcome: 2 is returned whether or not some failed, after
    // the count has been printed.
    return 2;
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace ovhost
