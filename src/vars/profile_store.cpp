// The profile stores: a REG_SZ value named after the variable, its text a five-character
// kind prefix and the value.
#include <cwchar>
#include <string>

#include "ov/db.h"
#include "registry/registry_access.h"
#include "string/format.h"
#include "vars/stored_value.h"
#include "vars/sysvar_text.h"

namespace vext {

namespace {

// Keeps script variables as registry strings below two keys of the current user, one for the
// active profile and one fixed. The path functions build the key, and the caller hands the result
// to readProfileVar or writeProfileVar. The first five characters of a stored text tell its kind,
// so the reader picks the parser by them and the writer must put them in front. An empty path
// switches a store off: the read then gives None and the write false.
constexpr std::u16string_view kTextPrefix = u"STR__";
constexpr std::u16string_view kIntegerPrefix = u"INT__";
constexpr std::u16string_view kRealPrefix = u"REAL_";

std::u16string rootKey() {
  const OvDbHostApplicationServices* services = ovdbHostApplicationServices();
  return services && services->userProductRootKey() ? services->userProductRootKey() : u"";
}

// An overlong path becomes empty rather than cut, because a cut path would name a different key.
std::u16string limited(std::u16string path) {
  return path.size() < kRegistryPathSize ? path : std::u16string();
}

// Leading blanks and a sign, then digits up to the first other character; 0 without any.
std::int32_t leadingInteger(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    // Digits stop counting once the value is past the 32-bit range, so the long long cannot
    // overflow. "99999999999" stays at 9999999999 after ten digits and is clamped to 2147483647
    // below; "-2147483648" still comes out exactly, as the sign is applied before the clamp.
    if (value < 0x80000000LL) value = value * 10 + (text[i] - u'0');
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  return static_cast<std::int32_t>(value);
}

// The decimal number at the start, 0 when there is none.
double leadingReal(std::u16string_view text) {
  std::string ascii;
  for (char16_t c : text) {
    // Only the ASCII part is handed to strtod; the first other character ends the number anyway.
    if (c > 0x7F) break;
    ascii.push_back(static_cast<char>(c));
  }
  char* end = nullptr;
  const double v = std::strtod(ascii.c_str(), &end);
  // strtod leaves end at the start when it found no number.
  return end == ascii.c_str() ? 0.0 : v;
}

}  // namespace

std::u16string profileKeyPath() noexcept {
  try {
    // Copied at once, because sysvarAsText answers from a buffer that its next call overwrites.
    const std::u16string profile = sysvarAsText(u"CPROFILE");
    // A profile name that could not be read whole names no key of its own.
    if (profile == u"Sysvar error, string too long" || profile == u"Sysvar error") return {};
    return limited(rootKey() + u"\\Profiles\\" + profile + u"\\General");
  } catch (...) {
    return {};
  }
}

std::u16string fixedProfileKeyPath() noexcept {
  try {
    return limited(rootKey() + u"\\FixedProfile\\General");
  } catch (...) {
    return {};
  }
}

StoredValue readProfileVar(const std::u16string& keyPath, const WCHAR* name) noexcept {
  StoredValue result;
  if (keyPath.empty()) return result;
  try {
    const std::u16string_view text = readUserString(keyPath.c_str(), name);
    // substr(5) throws on a text shorter than five characters, while substr(0, 5) below just gives
    // what there is. A short text thus matches no prefix and the result stays None.
    const std::u16string_view rest = text.size() >= 5 ? text.substr(5) : std::u16string_view();
    if (text.substr(0, 5) == kTextPrefix) {
      result.kind = StoredValue::Kind::Text;
      result.text = rest;
    } else if (text.substr(0, 5) == kIntegerPrefix) {
      result.kind = StoredValue::Kind::Integer;
      result.integer = leadingInteger(rest);
    } else if (text.substr(0, 5) == kRealPrefix) {
      result.kind = StoredValue::Kind::Real;
      result.real = leadingReal(rest);
    }
  } catch (...) {
    result = StoredValue();
  }
  return result;
}

bool writeProfileVar(const std::u16string& keyPath, const WCHAR* name,
                     const StoredValue& value) noexcept {
  if (keyPath.empty()) return false;
  try {
    std::u16string stored;
    switch (value.kind) {
      case StoredValue::Kind::Text:
        stored = std::u16string(kTextPrefix) + value.text;
        break;
      case StoredValue::Kind::Integer:
        stored = std::u16string(kIntegerPrefix);
        // to_string gives only digits and a minus sign, so widening each character is enough.
        for (char c : std::to_string(value.integer))
          stored.push_back(static_cast<char16_t>(c));
        break;
      case StoredValue::Kind::Real: {
        WCHAR number[kConversionBufferSize] = {};
        if (ovdbRToS(value.real, 1, 15, number, kConversionBufferSize) != kStatusNormal) {
          return false;
        }
        stored = std::u16string(kRealPrefix) + number;
        break;
      }
      case StoredValue::Kind::None:
        return false;
    }
    // A text that readUserString could never read back is not written at all.
    if (stored.size() > kUserStringSize - 1) return false;
    return writeStringValue(HKEY_CURRENT_USER, keyPath.c_str(), name, stored.c_str());
  } catch (...) {
    return false;
  }
}

}  // namespace vext
