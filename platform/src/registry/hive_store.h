// One registry hive kept in an SQLite database: keys in a tree of rows, values with their
// type and bytes. Names compare by their folded form and keep the case they were made with.
// A store is one connection; its mutex serialises the calls of this process, and SQLite's
// locks (WAL, a busy timeout, BEGIN IMMEDIATE for every change) those of other processes.
#pragma once

#include <sqlite3.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ovwin/types.h"

namespace ovwin::registry {

using KeyId = std::int64_t;
inline constexpr KeyId kHiveRoot = 1;

struct StoredValue {
  DWORD type = 0;
  std::vector<BYTE> data;
};

class HiveStore {
 public:
  // Opens the database at path, creating it and its tables on first use.
  static LSTATUS open(const std::string& path, std::shared_ptr<HiveStore>& store) noexcept;
  ~HiveStore();
  HiveStore(const HiveStore&) = delete;
  HiveStore& operator=(const HiveStore&) = delete;

  const std::string& path() const noexcept { return path_; }
  // Whether the file this connection has open still has a name: a hive deleted or replaced
  // (another file renamed over it) has none, and its path then names another file or none.
  bool stillNamed() const noexcept;
  std::mutex& mutex() noexcept { return mutex_; }
  // A value to read into while holding mutex(): its bytes keep their capacity.
  StoredValue& readBuffer() noexcept { return readBuffer_; }

  // The calls below expect the caller to hold mutex(). Each answers a registry status.

  // The key at parts below from; ERROR_FILE_NOT_FOUND when any part is missing,
  // ERROR_KEY_DELETED when from itself is gone.
  LSTATUS findKey(KeyId from, const std::vector<std::u16string>& parts, KeyId& id);
  // The same, creating what is missing in one transaction.
  LSTATUS createKey(KeyId from, const std::vector<std::u16string>& parts, KeyId& id, bool& created);
  // A value of the key at parts below from (none: from itself), found in one read. The
  // parts are views of the caller's texts; value.data keeps its capacity, so a caller that
  // reuses one StoredValue reads without allocating.
  LSTATUS readValue(KeyId from, std::span<const std::u16string_view> parts,
                    std::u16string_view name, StoredValue& value);
  // Stores a value in the key at parts below from, in one transaction; with create, the key
  // and its missing parents are made first.
  LSTATUS writeValue(KeyId from, const std::vector<std::u16string>& parts, bool create,
                     std::u16string_view name, DWORD type, const BYTE* data, std::size_t size);
  LSTATUS deleteValue(KeyId key, std::u16string_view name);
  // Deletes the key at parts below from, with its values; refused when it has subkeys.
  LSTATUS deleteKey(KeyId from, const std::vector<std::u16string>& parts);

 private:
  enum Query : int {
    kBegin,
    kBeginImmediate,
    kCommit,
    kRollback,
    kFindChild,
    kKeyExists,
    kInsertKey,
    kReadValue,
    kWriteValue,
    kDeleteValue,
    kHasChild,
    kDeleteValuesOf,
    kDeleteKeyRow,
    kQueryCount
  };

  HiveStore() = default;
  sqlite3_stmt* statement(Query q);
  LSTATUS keyExists(KeyId id, bool& exists);
  LSTATUS findChild(KeyId parent, std::u16string_view name, KeyId& child, bool& found);
  // Parts is a range of names: strings or views.
  template <class Parts>
  LSTATUS walk(KeyId from, const Parts& parts, KeyId& id);
  // walk, making the missing keys; inside a write transaction.
  LSTATUS walkCreating(KeyId from, const std::vector<std::u16string>& parts, KeyId& id,
                       bool& created);
  LSTATUS readValueOf(KeyId key, std::u16string_view name, StoredValue& value);
  LSTATUS upsertValue(KeyId key, std::u16string_view name, DWORD type, const BYTE* data,
                      std::size_t size);
  // Runs a prepared statement that answers no rows (BEGIN, COMMIT, ...).
  int run(Query q);
  // A read transaction, so that the statements of one call share one snapshot and take the
  // database's locks once; false with the status when it cannot begin.
  LSTATUS beginRead();
  void endRead() noexcept;
  LSTATUS begin();
  // One transaction on an existing key: change runs inside it and answers a status; the
  // transaction commits on success and is rolled back otherwise (ERROR_KEY_DELETED when the
  // key is gone).
  template <class Change>
  LSTATUS changeKey(KeyId key, Change&& change);
  // WAL mode and the schema; the SQLite result code.
  int initialise() noexcept;
  LSTATUS commit();
  void rollback() noexcept;

  // The data version of the database as this connection last saw it: it changes with every
  // change to the file, by any connection.
  unsigned dataVersion() noexcept;
  // Key paths walked before, valid while the data version is the one they were found at
  // (key ids are never reused, so no other change can make one wrong). The path's key is
  // made in pathKey_, whose capacity stays, so that a lookup allocates nothing.
  template <class Parts>
  const std::u16string& pathKey(KeyId from, const Parts& parts);
  const KeyId* knownPath(const std::u16string& key) const noexcept;
  // The id of a key walked before; the path used last is compared first, without making its
  // key or hashing it.
  template <class Parts>
  const KeyId* knownKey(KeyId from, const Parts& parts);
  template <class Parts>
  bool isLastPath(KeyId from, const Parts& parts) const noexcept;
  void rememberPath(const std::u16string& key, KeyId id, unsigned version);
  void forgetPaths() noexcept;

  sqlite3* db_ = nullptr;
  std::unordered_map<std::u16string, KeyId> paths_;
  std::u16string pathKey_;
  // The entry of paths_ used last; null when paths_ has been emptied since.
  const std::pair<const std::u16string, KeyId>* lastPath_ = nullptr;
  // The folded value name of the last read of a known key, bound to its statement in place.
  std::u16string readName_;
  unsigned pathsVersion_ = 0;
  std::string path_;
  // The database file, open for its status only. It is closed after the connection: closing
  // any descriptor of a file drops the process's locks on it.
  int watch_ = -1;
  std::mutex mutex_;
  StoredValue readBuffer_;
  sqlite3_stmt* statements_[kQueryCount] = {};
};

// The registry status for an SQLite result code.
LSTATUS statusFromSqlite(int code) noexcept;

// The form under which names are compared: each unit upper-cased.
std::u16string foldName(std::u16string_view name);

// Opens the database read-only and runs SQLite's integrity check.
bool checkDatabase(const std::string& path, std::string& report) noexcept;

}  // namespace ovwin::registry
