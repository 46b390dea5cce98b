// (ovhost:help name): a function's call form and a one-line summary, from the help files of
// the loaded modules. A module's help file sits beside it, under its name with the extension
// ".ovhelp": UTF-8 lines of the function's name, its call form and its summary, separated
// by tabs (the build makes vextutil's from its reference pages).
#include <fstream>
#include <string>

#include "builtin_groups.h"
#include "host_state.h"
#include "ovwin/module.h"
#include "ovwin/path.h"
#include "ovwin/text.h"

namespace ovhost {

namespace {

using lisp::Interp;
using lisp::Value;

std::string helpFileOf(const LoadedModule& m) {
  if (!m.library) return {};
  WCHAR path[4096];
  const DWORD n = GetModuleFileNameW(m.library, path, 4096);
  if (n == 0 || n >= 4096) return {};
  std::string file = ovwin::toPosixPath(std::u16string_view(path, n));
  const std::size_t slash = file.rfind('/');
  const std::size_t dot = file.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) file.resize(dot);
  return file + ".ovhelp";
}

// The call form and summary of a name in one help file; false when it has none.
bool lookUp(const std::string& file, std::u16string_view name, std::u16string& callForm,
            std::u16string& summary) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t first = line.find('\t');
    if (first == std::string::npos) continue;
    const std::size_t second = line.find('\t', first + 1);
    if (second == std::string::npos) continue;
    if (!ovwin::equalNoCase(ovwin::fromUtf8(line.substr(0, first)), name)) continue;
    callForm = ovwin::fromUtf8(line.substr(first + 1, second - first - 1));
    summary = ovwin::fromUtf8(line.substr(second + 1));
    return true;
  }
  return false;
}

Value helpFn(Interp& interp, std::span<const Value> args, void*) {
  if (args.size() < 1) interp.raise(u"too few arguments");
  if (args.size() > 1) interp.raise(u"too many arguments");
  std::u16string name;
  if (args[0].type() == lisp::Type::Str) {
    name = lisp::stringOf(args[0]).str();
  } else if (args[0].type() == lisp::Type::Sym) {
    name = args[0].asSymbol()->name;
  } else {
    interp.badArgument(u"stringp", args[0]);
  }
  HostState* h = hostState();
  std::u16string callForm;
  std::u16string summary;
  bool found = false;
  if (h) {
    for (const auto& m : h->modules) {
      const std::string file = helpFileOf(*m);
      if (!file.empty() && lookUp(file, name, callForm, summary)) {
        found = true;
        break;
      }
    }
  }
  if (!found) {
    interp.host().write(u"\nNo help for " + name + u".\n");
    return Value();
  }
  interp.host().write(u"\n" + callForm + u"\n" + summary + u"\n");
  return interp.t();
}

}  // namespace

void registerFunctionHelpBuiltins(lisp::Interp& interp) {
  interp.defineSubr(u"ovhost:help", helpFn);
}

}  // namespace ovhost
