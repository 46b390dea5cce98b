// Locale collation through ICU, with the locale of the POSIX environment variables. Opening
// a collator is slow, so each locale's collator is opened on first use and kept for the
// life of the process; a collator is only read after that, from any thread.
#include <unicode/ucol.h>

#include <atomic>
#include <cstdlib>
#include <deque>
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

// The value of the first of the POSIX locale variables that is set and not empty: the one
// that collation follows; null when none is.
const char* localeVariable() noexcept {
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return nullptr;
}

// The collator of a locale variable's value, or null for code-unit order (the C and POSIX
// locales, and a locale that ICU cannot open).
const UCollator* collatorOf(const char* value) {
  std::string name(value);
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return nullptr;
  static std::mutex lock;
  static std::map<std::string, CollatorPtr> collators;
  std::lock_guard<std::mutex> guard(lock);
  auto found = collators.find(name);
  if (found == collators.end()) {
    UErrorCode status = U_ZERO_ERROR;
    CollatorPtr opened(ucol_open(name.c_str(), &status));
    if (U_FAILURE(status)) opened.reset();
    found = collators.emplace(name, std::move(opened)).first;
  }
  return found->second.get();
}

// A value of the locale variable and the collator it chooses. The last one seen is read by
// every call without a lock; all of them are kept for the life of the process (one for each
// value that the variables ever had), so a pointer to one never dangles.
struct Seen {
  std::string value;
  const UCollator* collator;
};
std::atomic<const Seen*> lastSeen{nullptr};

// The collator of the current locale: while the environment stays as it is, a call costs
// the look-up of the variables and one comparison.
const UCollator* currentCollator() noexcept {
  const char* value = localeVariable();
  if (!value) return nullptr;
  const Seen* seen = lastSeen.load(std::memory_order_acquire);
  if (seen && seen->value == value) return seen->collator;
  return ovwin::detail::guardedQuietly<const UCollator*>(nullptr, [&]() -> const UCollator* {
    const UCollator* collator = collatorOf(value);
    static std::mutex lock;
    static std::deque<Seen> kept;
    std::lock_guard<std::mutex> guard(lock);
    for (const Seen& s : kept) {
      if (s.value == value) {
        lastSeen.store(&s, std::memory_order_release);
        return collator;
      }
    }
    kept.push_back({value, collator});
    lastSeen.store(&kept.back(), std::memory_order_release);
    return collator;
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
