// The path operations work on views of at most kPathMaxLength characters and write only
// through wideCopy-style bounded copies, so no result passes its 1024-character buffer.
#include "file/path_normal.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vext {

namespace {

using View = std::u16string_view;

// The part of a text that the operations read: its first kPathMaxLength characters.
View limited(const WCHAR* text) noexcept {
  if (!text) return {};
  std::size_t n = 0;
  while (n < kPathMaxLength && text[n])
    ++n;
  return View(text, n);
}

std::size_t copyOut(WCHAR* output, View text) noexcept {
  const std::size_t n = std::min(text.size(), kPathMaxLength);
  if (output) {
    std::copy_n(text.data(), n, output);
    output[n] = 0;
  }
  return n;
}

bool endsWithView(View text, View suffix) noexcept {
  return !suffix.empty() && text.size() >= suffix.size() &&
         text.substr(text.size() - suffix.size()) == suffix;
}

// Only ASCII letters are folded: the prefixes looked for are ASCII, and a wider folding
// would take letters such as U+0130 for an "i".
bool looksLikeUrl(View text) noexcept {
  std::array<WCHAR, kPathBufferSize> lower{};
  for (std::size_t i = 0; i < text.size(); ++i) {
    const WCHAR c = text[i];
    lower[i] = (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c - u'A' + u'a') : c;
  }
  const View copy(lower.data(), text.size());
  return copy.find(u"file:///") != View::npos || copy.find(u"http://") != View::npos;
}

// stripFileUrlPrefix's work on a text of any length, in place.
std::size_t stripUrlInPlace(WCHAR* text, std::size_t length) noexcept {
  const View view(text, length);
  const std::size_t at = view.find(u"file:///");
  if (at == View::npos) return length;
  std::copy(text + at + 8, text + length, text + at);
  length -= 8;
  std::replace(text, text + length, u'/', u'\\');
  return length;
}

struct FolderSplit {
  bool whole = false;       // the path is its own folder part
  std::size_t taken = 0;    // characters of the path in the folder part
  bool addedSlash = false;  // a "\" follows them (a folder part ending in ":")
  bool empty = true;        // no folder part at all
};

FolderSplit splitFolder(View path) noexcept {
  FolderSplit s;
  if (path.empty()) return s;
  if (path == u"." || path == u".." || path.back() == u'\\' || endsWithView(path, u"\\.") ||
      endsWithView(path, u"\\..") || path.back() == u':' || endsWithView(path, u":.") ||
      endsWithView(path, u":..")) {
    s.whole = true;
    s.taken = path.size();
    s.empty = false;
    return s;
  }
  const std::size_t back = path.rfind(u'\\');
  const std::size_t slash = path.rfind(u'/');
  long m = -1;
  if (back != View::npos) m = static_cast<long>(back);
  if (slash != View::npos) m = std::max(m, static_cast<long>(slash));
  const std::size_t colon = path.rfind(u':');
  if (colon != View::npos && static_cast<long>(colon) > m) m = static_cast<long>(colon) + 1;
  if (m < 0) return s;
  s.empty = false;
  s.taken = static_cast<std::size_t>(m);
  s.addedSlash = m >= 1 && path[s.taken - 1] == u':';
  return s;
}

std::u16string folderText(View path) {
  const FolderSplit s = splitFolder(path);
  if (s.empty) return {};
  std::u16string out(path.substr(0, s.taken));
  if (s.addedSlash) out.push_back(u'\\');
  return out;
}

View nameView(View path) noexcept {
  const FolderSplit s = splitFolder(path);
  if (s.whole) return {};
  View rest = path.substr(s.empty ? 0 : s.taken);
  while (!rest.empty() && rest.front() == u'\\')
    rest.remove_prefix(1);
  return rest;
}

}  // namespace

std::size_t textLength(const WCHAR* text) noexcept {
  if (!text) return 0;
  std::size_t n = 0;
  while (text[n])
    ++n;
  return n;
}

void normaliseSeparators(WCHAR* path) noexcept {
  if (!path || !path[0]) return;
  if (looksLikeUrl(limited(path))) return;
  for (WCHAR* p = path; *p; ++p) {
    if (*p == u'/') *p = u'\\';
  }
}

bool endsWith(const WCHAR* text, const WCHAR* suffix) noexcept {
  if (!text || !suffix) return false;
  return endsWithView(View(text, textLength(text)), View(suffix, textLength(suffix)));
}

std::size_t stripFileUrlPrefix(const WCHAR* path, WCHAR* output) noexcept {
  std::array<WCHAR, kPathBufferSize> work{};
  const View source = limited(path);
  std::copy(source.begin(), source.end(), work.begin());
  const std::size_t length = stripUrlInPlace(work.data(), source.size());
  return copyOut(output, View(work.data(), length));
}

namespace {

bool overlaps(const WCHAR* output, View text) noexcept {
  return !text.empty() && output <= text.data() + text.size() &&
         text.data() <= output + kPathMaxLength;
}

// joinPath of texts without a "/": nothing to turn into "\", and no URL (each spelling of
// one holds "/"), so the join is the two texts with one separator between them. False when
// the output shares memory with an input, which the general join copies first.
bool joinWithoutSlashes(WCHAR* output, View f, View n) noexcept {
  if (f.find(u'/') != View::npos || n.find(u'/') != View::npos || overlaps(output, f) ||
      overlaps(output, n)) {
    return false;
  }
  const bool separator = !f.empty() && !n.empty() && f.back() != u'\\';
  std::size_t length = f.size() + (separator ? 1 : 0) + n.size();
  // The joined text's character at i.
  const auto at = [&](std::size_t i) -> WCHAR {
    if (i < f.size()) return f[i];
    if (separator && i == f.size()) return u'\\';
    return n[i - f.size() - (separator ? 1 : 0)];
  };
  // A drive's root keeps its separator ("C:\"); any other trailing one goes.
  if (length > 0 && at(length - 1) == u'\\' && !(length == 3 && at(1) == u':')) --length;
  if (length > kPathMaxLength) {
    output[0] = 0;
    return true;
  }
  // Everything is copied and the terminator put at length, over a dropped separator: at most
  // kPathMaxLength + 1 characters, which the buffer holds.
  WCHAR* out = std::copy(f.begin(), f.end(), output);
  if (separator) *out++ = u'\\';
  std::copy(n.begin(), n.end(), out);
  output[length] = 0;
  return true;
}

}  // namespace

WCHAR* joinPath(WCHAR* output, const WCHAR* folder, const WCHAR* name) noexcept {
  if (joinWithoutSlashes(output, limited(folder), limited(name))) return output;
  std::array<WCHAR, kPathBufferSize> f{};
  std::array<WCHAR, kPathBufferSize> n{};
  copyOut(f.data(), limited(folder));
  copyOut(n.data(), limited(name));
  normaliseSeparators(f.data());
  normaliseSeparators(n.data());
  const View fv(f.data(), textLength(f.data()));
  const View nv(n.data(), textLength(n.data()));

  // Room for both parts and the separator, so the whole join can be judged before any of it
  // reaches the output.
  std::array<WCHAR, 2 * kPathBufferSize + 1> joined{};
  std::size_t length = 0;
  auto put = [&](View part) {
    std::copy(part.begin(), part.end(), joined.begin() + static_cast<std::ptrdiff_t>(length));
    length += part.size();
  };
  if (fv.empty()) {
    put(nv);
  } else if (nv.empty()) {
    put(fv);
  } else {
    put(fv);
    if (fv.back() != u'\\') put(u"\\");
    put(nv);
  }
  length = stripUrlInPlace(joined.data(), length);
  const View result(joined.data(), length);
  if (!(length == 3 && endsWithView(result, u":\\")) && length > 0 && joined[length - 1] == u'\\') {
    --length;
  }
  if (length > kPathMaxLength) length = 0;
  std::copy_n(joined.data(), length, output);
  output[length] = 0;
  return output;
}

std::size_t folderPart(const WCHAR* path, WCHAR* output) noexcept {
  const FolderSplit s = splitFolder(limited(path));
  const View view = limited(path);
  std::size_t length = s.empty ? 0 : s.taken;
  if (output) {
    std::copy_n(view.data(), length, output);
    if (s.addedSlash) output[length] = u'\\';
    output[length + (s.addedSlash ? 1 : 0)] = 0;
  }
  return length + (s.addedSlash ? 1 : 0);
}

std::u16string folderPart(const WCHAR* path) {
  return folderText(limited(path));
}

std::size_t namePart(const WCHAR* path, WCHAR* output) noexcept {
  return copyOut(output, nameView(limited(path)));
}

std::u16string namePart(const WCHAR* path) {
  return std::u16string(nameView(limited(path)));
}

bool isRelativePath(const WCHAR* path) noexcept {
  const View p(path ? path : u"", textLength(path));
  if (p == u"." || p == u"..") return true;
  if (p.find(u"\\..\\") != View::npos) return true;
  if (p.find(u'\\') == View::npos) return true;
  if (endsWithView(p, u"\\..")) return true;
  if (p.starts_with(u".\\") || p.starts_with(u"..\\")) return true;
  return p.size() >= 1 && p[0] == u'\\' && (p.size() == 1 || p[1] != u'\\');
}

}  // namespace vext
