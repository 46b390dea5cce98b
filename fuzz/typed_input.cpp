// The host's reading of typed input on arbitrary text: points ("x,y[,z]", "@dx,dy"), numbers
// and keywords. Nothing crashes; a point or number read is finite, a keyword found is one
// of the list's.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "input/typed_input.h"
#include "ovwin/text.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string all =
      ovwin::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  // The first line is the keyword list, the rest what was typed.
  const std::size_t newline = all.find(u'\n');
  const std::u16string keywordText = all.substr(0, newline);
  const std::u16string typed = newline == std::u16string::npos ? all : all.substr(newline + 1);
  using namespace ovhost::input;
  OvGePoint3d p;
  if (parsePoint(typed, {1, 2, 3}, 0.5, p))
    require(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  double v;
  if (parseNumber(typed, v)) require(std::isfinite(v));
  const auto keywords = splitKeywords(keywordText);
  if (const auto k = matchKeyword(keywords, typed))
    require(std::find(keywords.begin(), keywords.end(), *k) != keywords.end());
  return 0;
}
