// ovhost --test: runs LISP test files, each in a process of its own with a fresh document
// and a private configuration, and reports their checks.
#pragma once

#include <string>
#include <vector>

namespace ovhost {

struct TestRunOptions {
  std::vector<std::string> files;
  std::string junit;     // where to write JUnit XML; empty: nowhere
  bool verbose = false;  // show what the files print
  // Passed on to the host of each file.
  std::string open;
  std::string profile;
  std::vector<std::string> answers;
  std::vector<std::string> modules;  // every module to load, the default ones included
};

// Prints one line per failed check and the closing line "N passed, N failed"; answers the
// exit status: 0 when every check of every file passed, 1 otherwise, 2 when the JUnit file
// cannot be written.
int runTests(const TestRunOptions& options);

}  // namespace ovhost
