// The drawing reader on any bytes: it answers a drawing or a reason, never crashes, and a
// drawing it reads writes a text that reads back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "drawing/drawing_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::u16string why;
  auto drawing = ovhost::db::readDrawing(text, why);
  if (!drawing) {
    if (why.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  std::string first;
  if (!ovhost::db::writeDrawing(*drawing, first, why)) return 0;
  auto again = ovhost::db::readDrawing(first, why);
  if (!again) std::abort();  // what the host writes, it reads
  std::string second;
  if (!ovhost::db::writeDrawing(*again, second, why) || second != first) std::abort();
  return 0;
}
