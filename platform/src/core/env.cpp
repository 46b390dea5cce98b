// Environment variables through the wide calls. POSIX names are case-sensitive; a lookup
// first tries the exact name and then any name equal without case, as Windows programs
// expect of %Path% and %PATH%.
#include "ovwin/env.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/boundary.h"
#include "ovwin/error.h"
#include "ovwin/text.h"

extern char** environ;

namespace ovwin {

namespace {

// The POSIX name of the variable that a wide name refers to, or empty when none is set.
std::string findName(std::u16string_view name) {
  const std::string exact = toUtf8(name);
  if (exact.empty() || exact.find('=') != std::string::npos) return {};
  if (std::getenv(exact.c_str())) return exact;
  for (char** e = environ; e && *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (!eq) continue;
    const std::string_view candidate(*e, static_cast<std::size_t>(eq - *e));
    if (equalNoCase(fromUtf8(candidate), name)) return std::string(candidate);
  }
  return {};
}

}  // namespace

bool environmentValue(std::u16string_view name, std::u16string& value) {
  const std::string posixName = findName(name);
  if (posixName.empty()) return false;
  const char* v = std::getenv(posixName.c_str());
  if (!v) return false;
  value = fromUtf8(v);
  return true;
}

std::u16string expandEnvironment(std::u16string_view text) {
  std::u16string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != u'%') {
      out.push_back(text[i++]);
      continue;
    }
    const std::size_t close = text.find(u'%', i + 1);
    if (close == std::u16string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    const std::u16string_view name = text.substr(i + 1, close - i - 1);
    std::u16string value;
    if (!name.empty() && environmentValue(name, value)) {
      out += value;
      i = close + 1;
    } else {
      // An unknown name stays as written; scanning resumes at its closing '%', which may
      // open the next reference.
      out.push_back(u'%');
      out.append(name);
      i = close;
    }
  }
  return out;
}

}  // namespace ovwin

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) noexcept {
  return ovwin::detail::guarded(DWORD{0}, [&]() -> DWORD {
    std::u16string value;
    if (!name || !ovwin::environmentValue(ovwin::wideView(name), value)) {
      SetLastError(ERROR_ENVVAR_NOT_FOUND);
      return 0;
    }
    if (!buffer || value.size() + 1 > size) return static_cast<DWORD>(value.size() + 1);
    ovwin::wideCopy(buffer, size, value);
    return static_cast<DWORD>(value.size());
  });
}

BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) noexcept {
  return ovwin::detail::guarded(FALSE, [&]() -> BOOL {
    if (!name || !*name) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    std::string posixName = ovwin::findName(ovwin::wideView(name));
    if (posixName.empty()) posixName = ovwin::toUtf8(ovwin::wideView(name));
    if (posixName.find('=') != std::string::npos) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    const int rc =
        value ? ::setenv(posixName.c_str(), ovwin::toUtf8(ovwin::wideView(value)).c_str(), 1)
              : ::unsetenv(posixName.c_str());
    if (rc != 0) {
      ovwin::setLastErrorFromErrno(errno);
      return FALSE;
    }
    return TRUE;
  });
}

DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR dest, DWORD size) noexcept {
  return ovwin::detail::guarded(DWORD{0}, [&]() -> DWORD {
    if (!source) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    const std::u16string out = ovwin::expandEnvironment(ovwin::wideView(source));
    const DWORD needed = static_cast<DWORD>(out.size() + 1);
    if (dest && size > 0) {
      if (needed <= size) {
        ovwin::wideCopy(dest, size, out);
      } else {
        // Too small: a partial, unterminated result, as the Windows call leaves it.
        for (DWORD k = 0; k < size; ++k)
          dest[k] = out[k];
      }
    }
    return needed;
  });
}
