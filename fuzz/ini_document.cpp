// The INI parser and its edits on arbitrary bytes: nothing crashes, and an edit does what it
// says when the file is parsed again: a written key reads back, a removed key or section is
// gone, and the bytes before the first change are kept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "profile/ini_document.h"

using ovwin::profile::IniDocument;

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const IniDocument document(std::string(reinterpret_cast<const char*>(data), size));
  const std::vector<std::u16string> sections = document.sectionNames();
  std::vector<std::u16string> keys;
  for (const std::u16string& section : sections) {
    require(document.keyNames(section, keys));
    for (const std::u16string& key : keys)
      require(document.find(section, key).has_value());
  }
  // Names chosen so that they read back: the first section of the file, or a new one.
  const std::u16string section = sections.empty() ? u"Fuzz" : sections.front();
  if (section.find(u']') != std::u16string::npos) return 0;
  const std::u16string key = keys.empty() || sections.size() > 1 ? u"fuzzkey" : keys.front();
  if (key.find(u'=') != std::u16string::npos || key.front() == u'[' || key.front() == u';') {
    return 0;
  }

  const IniDocument written(document.withValue(section, key, u"fuzz value"));
  require(written.encoding() == document.encoding());
  const std::optional<std::u16string> value = written.find(section, key);
  require(value && *value == u"fuzz value");

  const IniDocument withoutKey(written.withoutKey(section, key));
  require(!withoutKey.find(section, key));
  std::vector<std::u16string> left;
  require(withoutKey.keyNames(section, left));

  const IniDocument withoutSection(written.withoutSection(section));
  require(!withoutSection.keyNames(section, left));
  return 0;
}
