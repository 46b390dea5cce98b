// The text functions as a script calls them: each figure is timed through LISP calls of the
// module loaded into a host (a repeat loop in one evaluation, the loop's own cost included),
// beside the module's own function called in process, against a peer doing the same work:
//   - VEXT-STR-FIND plain on 16 000 and 1 000 000 characters, against std::u16string::find;
//   - VEXT-STR-FIND ignoring case on 16 000 characters, against lowering a copy of the text
//     (ASCII in place, std::towlower beyond) and std::u16string::find of the lowered text
//     to find;
//   - VEXT-STR-REPLACE "e" -> "E" on 1 000 000 characters, against Python's str.replace and
//     re.sub (Debian's /usr/bin/python3);
//   - VEXT-STR-COLLATE with case of two words, against PyICU's compare with the en_US
//     collator (python3-icu); collation follows LC_ALL=en_US.UTF-8 on our side.
// Every ratio is ours / peer, lower is better, with min and max over the pairs of one run.
//
//   bench_str_functions [rounds]      (default 15)
// Build optimised (Release) to get meaningful figures.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <fstream>
#include <string>
#include <vector>

#include "module_host.h"
#include "ovwin/crt.h"
#include "ovwin/text.h"
#include "paired.h"
#include "string/find_text.h"
#include "string/replace.h"
#include "texts.h"

namespace {

// The text with "needle" near its end: the one place where it occurs.
std::u16string withNeedle(std::size_t length) {
  std::u16string text = bench::makeText(length);
  for (std::size_t at; (at = text.find(u"needle")) != std::u16string::npos;)
    text[at] = u'x';
  text.replace(length - length / 16, 6, u"needle");
  return text;
}

volatile std::size_t sink;

// The module's host with the text helpers these figures need.
class LispSide : public bench::ModuleHost {
 public:
  // Gives a LISP global a text (letters and spaces only: no escapes needed).
  void set(const char16_t* name, const std::u16string& text) {
    run(u"(setq " + std::u16string(name) + u" \"" + text + u"\")");
  }
  // Seconds per call of (call) in a (repeat calls ...) loop.
  double perCall(int calls, const std::u16string& call) {
    const auto begin = bench::Clock::now();
    run(u"(repeat " + ovwin::fromUtf8(std::to_string(calls)) + u" " + call + u")");
    return bench::secondsSince(begin) / calls;
  }
};

// A lowered copy as a C++ programmer writes one: ASCII in place, std::towlower beyond.
std::u16string lowered(const std::u16string& text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if (c < 0x80) {
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    } else {
      c = static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
    }
  }
  return out;
}

void findFigures(LispSide& lisp, int rounds) {
  struct Size {
    std::size_t length;
    int calls;
    const char* label;
  };
  for (const Size& size : {Size{16000, 4000, "16k"}, Size{1000000, 60, "1M"}}) {
    const std::u16string text = withNeedle(size.length);
    lisp.set(u"big", text);
    char figure[96];
    std::snprintf(figure, sizeof figure, "FIND plain, %s, through LISP", size.label);
    bench::paired(
        figure, "std::u16string::find", rounds,
        [&] { return lisp.perCall(size.calls, u"(VEXT-STR-FIND \"needle\" big)"); },
        [&] { return bench::perCall(size.calls, [&] { sink = text.find(u"needle"); }); });
    std::snprintf(figure, sizeof figure, "FIND plain, %s, in process (findText)", size.label);
    bench::paired(
        figure, "std::u16string::find", rounds,
        [&] {
          return bench::perCall(size.calls, [&] { sink = vext::findText(text, u"needle", false); });
        },
        [&] { return bench::perCall(size.calls, [&] { sink = text.find(u"needle"); }); });
    if (size.length != 16000) continue;
    const auto lowerAndFind = [&] {
      return bench::perCall(size.calls, [&] { sink = lowered(text).find(lowered(u"NEEDLE")); });
    };
    bench::paired(
        "FIND ignoring case, 16k, through LISP", "lowered copy + find", rounds,
        [&] { return lisp.perCall(size.calls, u"(VEXT-STR-FIND \"NEEDLE\" big T)"); },
        lowerAndFind);
    bench::paired(
        "FIND ignoring case, 16k, in process (findText)", "lowered copy + find", rounds,
        [&] {
          return bench::perCall(size.calls, [&] { sink = vext::findText(text, u"NEEDLE", true); });
        },
        lowerAndFind);
  }
}

std::string writeText(const std::u16string& text) {
  char name[] = "/tmp/ovbench-text.XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) std::exit(1);
  ::close(fd);
  std::ofstream(name, std::ios::binary) << ovwin::toUtf8(text);
  return name;
}

void peerFigures(LispSide& lisp, int rounds) {
  const std::u16string text = bench::makeText(1000000);
  const std::string file = writeText(text);
  const std::u16string first = u"Müller";
  const std::u16string second = u"Mueller";
  bench::PeerProcess python(
      {"/usr/bin/python3", OV_BENCH_DIR "/peers/strings.py", file, "Müller", "Mueller"});
  lisp.set(u"big", text);
  constexpr int kReplaceCalls = 20;
  const auto lispReplace = [&] {
    return lisp.perCall(kReplaceCalls, u"(setq r (VEXT-STR-REPLACE \"e\" \"E\" big))");
  };
  const auto inProcessReplace = [&] {
    return bench::perCall(kReplaceCalls, [&] {
      sink = vext::replaceText(u"e", u"E", text.c_str(), false, false, 0).size();
    });
  };
  const auto peer = [&](const char* name, int calls) {
    return python.ask(std::string(name) + " " + std::to_string(calls)) / calls;
  };
  bench::paired("REPLACE e -> E, 1M, through LISP", "Python str.replace", rounds, lispReplace,
                [&] { return peer("replace", kReplaceCalls); });
  bench::paired("REPLACE e -> E, 1M, in process (replaceText)", "Python str.replace", rounds,
                inProcessReplace, [&] { return peer("replace", kReplaceCalls); });
  bench::paired("REPLACE e -> E, 1M, through LISP", "Python re.sub", rounds, lispReplace,
                [&] { return peer("resub", kReplaceCalls); });

  lisp.run(u"(setq a \"" + first + u"\" b \"" + second + u"\")");
  constexpr int kCollateCalls = 1000000;
  bench::paired(
      "COLLATE with case, 1M calls, through LISP", "PyICU compare", rounds,
      [&] { return lisp.perCall(kCollateCalls, u"(VEXT-STR-COLLATE a b T)"); },
      [&] { return peer("collate", kCollateCalls); });
  bench::paired(
      "COLLATE with case, 1M calls, in process (wcscoll)", "PyICU compare", rounds,
      [&] {
        return bench::perCall(kCollateCalls, [&] {
          sink = static_cast<std::size_t>(wcscoll(first.c_str(), second.c_str()));
        });
      },
      [&] { return peer("collate", kCollateCalls); });
  std::remove(file.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
  ::setenv("LC_ALL", "en_US.UTF-8", 1);
  LispSide lisp;
  findFigures(lisp, rounds);
  peerFigures(lisp, rounds);
  return 0;
}
