// A folder's entries read straight from its descriptor with getdents64: a directory stream
// would add two calls to every listing for what the descriptor already is.
#pragma once

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string_view>

namespace ovwin::detail {

struct FolderEntry {
  std::string_view name;
  unsigned char type;  // DT_DIR, DT_LNK, ..., DT_UNKNOWN when the file system does not say
};

// Reads the whole open folder: batch(bytes) before each read's entries (whose records are
// longer than their names, so that callers can make room for them at once), then
// entry(FolderEntry) for each entry but "." and "..", until entry answers false. False, with
// errno set, when a read fails.
template <class Batch, class Entry>
bool readFolderEntries(int fd, Batch&& batch, Entry&& entry) {
  struct Record {  // as getdents64 writes it
    std::uint64_t inode;
    std::int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
  };
  alignas(8) char buffer[32768];
  for (;;) {
    const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    batch(static_cast<std::size_t>(n));
    for (long at = 0; at < n;) {
      const auto* r = reinterpret_cast<const Record*>(buffer + at);
      at += r->length;
      const std::string_view name = r->name;
      if (name == "." || name == "..") continue;
      if (!entry(FolderEntry{name, r->type})) return true;
    }
  }
}

}  // namespace ovwin::detail
