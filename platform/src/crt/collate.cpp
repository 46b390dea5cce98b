// Locale collation through ICU, with the locale of the POSIX environment variables. Opening
// a collator is slow, so each locale's collator is opened on first use and kept for the
// life of the process; a collator is only read after that, from any thread.
#include <unicode/ucol.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/boundary.h"
#include "ovwin/crt.h"
#include "ovwin/text.h"

namespace {

struct CollatorClose {
  void operator()(UCollator* c) const noexcept { ucol_close(c); }
};
using CollatorPtr = std::unique_ptr<UCollator, CollatorClose>;

// The locale that collation follows, as an ICU locale id; empty for code-unit order.
std::string collationLocale() {
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    std::string name(value);
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return {};
    return name;
  }
  return {};
}

// The collator of the current locale, or null for code-unit order (also when ICU cannot
// open one).
const UCollator* currentCollator() noexcept {
  return ovwin::detail::guardedQuietly<const UCollator*>(nullptr, [&]() -> const UCollator* {
    const std::string locale = collationLocale();
    if (locale.empty()) return nullptr;
    static std::mutex lock;
    static std::map<std::string, CollatorPtr> collators;
    std::lock_guard<std::mutex> guard(lock);
    auto found = collators.find(locale);
    if (found == collators.end()) {
      UErrorCode status = U_ZERO_ERROR;
      CollatorPtr opened(ucol_open(locale.c_str(), &status));
      if (U_FAILURE(status)) opened.reset();
      found = collators.emplace(locale, std::move(opened)).first;
    }
    return found->second.get();
  });
}

int collate(const UCollator* collator, std::u16string_view a, std::u16string_view b) noexcept {
  return ucol_strcoll(collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                      static_cast<int32_t>(b.size()));
}

std::u16string lowered(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out)
    c = ovwin::lowerUnit(c);
  return out;
}

}  // namespace

int wcscoll(const WCHAR* a, const WCHAR* b) noexcept {
  const UCollator* collator = currentCollator();
  if (!collator) return wcscmp(a, b);
  return collate(collator, ovwin::wideView(a), ovwin::wideView(b));
}

int _wcsicoll(const WCHAR* a, const WCHAR* b) noexcept {
  const UCollator* collator = currentCollator();
  if (!collator) return _wcsicmp(a, b);
  return ovwin::detail::guardedOr(
      [&] { return _wcsicmp(a, b); },
      [&] { return collate(collator, lowered(ovwin::wideView(a)), lowered(ovwin::wideView(b))); });
}
