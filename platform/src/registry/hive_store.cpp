// The hive database: schema, prepared statements and the transactions of each change.
#include "hive_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "core/boundary.h"
#include "ovwin/error.h"
#include "ovwin/text.h"

namespace ovwin::registry {

namespace {

// Key ids are never reused (AUTOINCREMENT), so a handle to a deleted key can never reach a
// key made later. The root row has id 1 and no parent.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS keys("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " parent INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " folded BLOB NOT NULL,"
    " UNIQUE(parent, folded));"
    "CREATE TABLE IF NOT EXISTS vals("
    " key INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " folded BLOB NOT NULL,"
    " type INTEGER NOT NULL,"
    " data BLOB NOT NULL,"
    " PRIMARY KEY(key, folded)) WITHOUT ROWID;"
    "INSERT OR IGNORE INTO keys(id, parent, name, folded) VALUES(1, 0, '', x'');"
    "PRAGMA user_version = 1;";

constexpr const char* kQueries[] = {
    "BEGIN",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
    "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2",
    "SELECT 1 FROM keys WHERE id = ?1",
    "INSERT INTO keys(parent, name, folded) VALUES(?1, ?2, ?3)",
    "SELECT type, data FROM vals WHERE key = ?1 AND folded = ?2",
    ("INSERT INTO vals(key, name, folded, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
     " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data"),
    "DELETE FROM vals WHERE key = ?1 AND folded = ?2",
    "SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1",
    "DELETE FROM vals WHERE key = ?1",
    "DELETE FROM keys WHERE id = ?1",
};

constexpr int kBusyTimeoutMs = 15000;

// Resets a statement and its bindings on every way out of the call that used it. Every use
// binds all of a statement's parameters, so clearing them only gives back their memory: a
// statement of small, frequent bindings keeps them, and SQLite then reuses that memory.
class StatementUse {
 public:
  enum Bindings { kClear, kKeep };
  explicit StatementUse(sqlite3_stmt* s, Bindings bindings = kClear) noexcept
      : s_(s), clear_(bindings == kClear) {}
  ~StatementUse() {
    if (s_) {
      sqlite3_reset(s_);
      if (clear_) sqlite3_clear_bindings(s_);
    }
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  sqlite3_stmt* get() const noexcept { return s_; }

 private:
  sqlite3_stmt* s_;
  bool clear_;
};

// upperUnit, without a call for the units of ASCII.
inline WCHAR foldUnit(WCHAR c) noexcept {
  return c < 0x80 ? asciiUpper(c) : upperUnit(c);
}

int bindText(sqlite3_stmt* s, int index, std::u16string_view text) {
  // A null pointer would bind NULL; the default value's name is the empty text.
  return sqlite3_bind_text16(s, index, text.empty() ? u"" : text.data(),
                             static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
}

int bindFolded(sqlite3_stmt* s, int index, const std::u16string& folded) {
  return sqlite3_bind_blob(s, index, folded.data(), static_cast<int>(folded.size() * 2),
                           SQLITE_TRANSIENT);
}

// A name bound in its folded form, folded on the stack when it is short: SQLite copies it.
int bindFoldedName(sqlite3_stmt* s, int index, std::u16string_view name) {
  constexpr std::size_t kInline = 256;
  if (name.size() > kInline) return bindFolded(s, index, foldName(name));
  char16_t folded[kInline];
  for (std::size_t i = 0; i < name.size(); ++i)
    folded[i] = foldUnit(name[i]);
  return sqlite3_bind_blob(s, index, folded, static_cast<int>(name.size() * 2), SQLITE_TRANSIENT);
}

}  // namespace

LSTATUS statusFromSqlite(int code) noexcept {
  switch (code & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
      return ERROR_SUCCESS;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ERROR_BUSY;
    case SQLITE_NOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return ERROR_ACCESS_DENIED;
    case SQLITE_FULL:
      return ERROR_DISK_FULL;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_SCHEMA:
      return ERROR_REGISTRY_CORRUPT;
    case SQLITE_TOOBIG:
      return ERROR_INVALID_PARAMETER;
    default:
      return ERROR_REGISTRY_IO_FAILED;
  }
}

std::u16string foldName(std::u16string_view name) {
  std::u16string folded(name);
  for (WCHAR& c : folded)
    c = foldUnit(c);
  return folded;
}

LSTATUS HiveStore::open(const std::string& path, std::shared_ptr<HiveStore>& store) noexcept {
  return ovwin::detail::guardedQuietly(LSTATUS{ERROR_NOT_ENOUGH_MEMORY}, [&]() -> LSTATUS {
    std::shared_ptr<HiveStore> s(new HiveStore());
    s->path_ = path;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &s->db_, flags, nullptr);
    if (rc != SQLITE_OK) return statusFromSqlite(rc);
    sqlite3_extended_result_codes(s->db_, 1);
    sqlite3_busy_timeout(s->db_, kBusyTimeoutMs);
    // NORMAL in WAL mode: a commit survives the process being killed at any moment; only a
    // power loss may take back the last commits, as with the lazy flushing of Windows.
    // While two processes create or first open one hive, switching it to WAL can answer busy
    // at once, without waiting (SQLite does so to avoid a deadlock); the set-up is then tried
    // again until the busy time-out has passed.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (int attempt = 0;; ++attempt) {
      rc = s->initialise();
      const int primary = rc & 0xFF;
      if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) ||
          std::chrono::steady_clock::now() >= deadline)
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1 + (attempt % 20)));
    }
    if (rc != SQLITE_OK) return statusFromSqlite(rc);
    s->watch_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (s->watch_ < 0) return winErrorFromErrno(errno);
    store = std::move(s);
    return ERROR_SUCCESS;
  });
}

int HiveStore::initialise() noexcept {
  int rc = sqlite3_exec(db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", nullptr,
                        nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  // A hive made before is only read: setting up its tables again would append a commit to
  // its journal at every start of every process, and the next first opener reads the whole
  // journal to index it.
  sqlite3_stmt* version = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &version, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(version);
  const bool made = rc == SQLITE_ROW && sqlite3_column_int(version, 0) == 1;
  sqlite3_finalize(version);
  if (made) return SQLITE_OK;
  if (rc != SQLITE_ROW) return rc;
  rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc;
}

HiveStore::~HiveStore() {
  for (sqlite3_stmt*& s : statements_) {
    if (s) sqlite3_finalize(s);
  }
  if (db_) sqlite3_close(db_);
  if (watch_ >= 0) ::close(watch_);
}

bool HiveStore::stillNamed() const noexcept {
  struct stat st {};
  return watch_ >= 0 && ::fstat(watch_, &st) == 0 && st.st_nlink > 0;
}

sqlite3_stmt* HiveStore::statement(Query q) {
  if (!statements_[q]) {
    sqlite3_prepare_v3(db_, kQueries[q], -1, SQLITE_PREPARE_PERSISTENT, &statements_[q], nullptr);
  }
  return statements_[q];
}

int HiveStore::run(Query q) {
  sqlite3_stmt* s = statement(q);
  if (!s) return sqlite3_errcode(db_);
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

LSTATUS HiveStore::beginRead() {
  // Inside a transaction already (a change in progress): its snapshot serves.
  if (!sqlite3_get_autocommit(db_)) return ERROR_SUCCESS;
  return statusFromSqlite(run(kBegin));
}

void HiveStore::endRead() noexcept {
  if (!sqlite3_get_autocommit(db_)) run(kCommit);
}

LSTATUS HiveStore::begin() {
  return statusFromSqlite(run(kBeginImmediate));
}

LSTATUS HiveStore::commit() {
  const int rc = run(kCommit);
  if (rc != SQLITE_OK) rollback();
  return statusFromSqlite(rc);
}

void HiveStore::rollback() noexcept {
  if (!sqlite3_get_autocommit(db_)) run(kRollback);
}

LSTATUS HiveStore::keyExists(KeyId id, bool& exists) {
  StatementUse q(statement(kKeyExists));
  if (!q.get()) return statusFromSqlite(sqlite3_errcode(db_));
  sqlite3_bind_int64(q.get(), 1, id);
  const int rc = sqlite3_step(q.get());
  exists = rc == SQLITE_ROW;
  return statusFromSqlite(rc);
}

LSTATUS HiveStore::findChild(KeyId parent, std::u16string_view name, KeyId& child, bool& found) {
  StatementUse q(statement(kFindChild));
  if (!q.get()) return statusFromSqlite(sqlite3_errcode(db_));
  sqlite3_bind_int64(q.get(), 1, parent);
  bindFoldedName(q.get(), 2, name);
  const int rc = sqlite3_step(q.get());
  found = rc == SQLITE_ROW;
  if (found) child = sqlite3_column_int64(q.get(), 0);
  return statusFromSqlite(rc);
}

template <class Parts>
LSTATUS HiveStore::walk(KeyId from, const Parts& parts, KeyId& id) {
  // The root row is never deleted; any other starting key may have been since it was opened.
  if (from != kHiveRoot) {
    bool exists = false;
    if (LSTATUS st = keyExists(from, exists); st != ERROR_SUCCESS) return st;
    if (!exists) return ERROR_KEY_DELETED;
  }
  KeyId current = from;
  for (const std::u16string_view part : parts) {
    bool found = false;
    if (LSTATUS st = findChild(current, part, current, found); st != ERROR_SUCCESS) return st;
    if (!found) return ERROR_FILE_NOT_FOUND;
  }
  id = current;
  return ERROR_SUCCESS;
}

LSTATUS HiveStore::findKey(KeyId from, const std::vector<std::u16string>& parts, KeyId& id) {
  if (LSTATUS st = beginRead(); st != ERROR_SUCCESS) return st;
  const LSTATUS st = walk(from, parts, id);
  endRead();
  return st;
}

LSTATUS HiveStore::walkCreating(KeyId from, const std::vector<std::u16string>& parts, KeyId& id,
                                bool& created) {
  created = false;
  if (from != kHiveRoot) {
    bool exists = false;
    if (LSTATUS st = keyExists(from, exists); st != ERROR_SUCCESS || !exists) {
      return st != ERROR_SUCCESS ? st : ERROR_KEY_DELETED;
    }
  }
  KeyId current = from;
  for (const std::u16string& part : parts) {
    bool found = false;
    if (LSTATUS st = findChild(current, part, current, found); st != ERROR_SUCCESS) return st;
    if (found) continue;
    StatementUse q(statement(kInsertKey));
    if (!q.get()) return statusFromSqlite(sqlite3_errcode(db_));
    sqlite3_bind_int64(q.get(), 1, current);
    bindText(q.get(), 2, part);
    bindFolded(q.get(), 3, foldName(part));
    const int rc = sqlite3_step(q.get());
    if (rc != SQLITE_DONE) return statusFromSqlite(rc);
    current = sqlite3_last_insert_rowid(db_);
    created = true;
  }
  id = current;
  return ERROR_SUCCESS;
}

LSTATUS HiveStore::createKey(KeyId from, const std::vector<std::u16string>& parts, KeyId& id,
                             bool& created) {
  created = false;
  // Most creations open a key that is already there; that needs no write lock.
  LSTATUS st = findKey(from, parts, id);
  if (st != ERROR_FILE_NOT_FOUND) return st;
  if ((st = begin()) != ERROR_SUCCESS) return st;
  KeyId current = from;
  if ((st = walkCreating(from, parts, current, created)) != ERROR_SUCCESS) {
    rollback();
    created = false;
    return st;
  }
  if ((st = commit()) != ERROR_SUCCESS) {
    created = false;
    return st;
  }
  id = current;
  return ERROR_SUCCESS;
}

LSTATUS HiveStore::readValueOf(KeyId key, std::u16string_view name, StoredValue& value) {
  StatementUse q(statement(kReadValue));
  if (!q.get()) return statusFromSqlite(sqlite3_errcode(db_));
  sqlite3_bind_int64(q.get(), 1, key);
  bindFoldedName(q.get(), 2, name);
  const int rc = sqlite3_step(q.get());
  if (rc == SQLITE_ROW) {
    value.type = static_cast<DWORD>(sqlite3_column_int64(q.get(), 0));
    const auto* bytes = static_cast<const BYTE*>(sqlite3_column_blob(q.get(), 1));
    const int size = sqlite3_column_bytes(q.get(), 1);
    value.data.assign(bytes, bytes + (bytes ? size : 0));
    return ERROR_SUCCESS;
  }
  if (rc != SQLITE_DONE) return statusFromSqlite(rc);
  bool exists = false;
  if (LSTATUS st = keyExists(key, exists); st != ERROR_SUCCESS) return st;
  return exists ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
}

unsigned HiveStore::dataVersion() noexcept {
  unsigned version = 0;
  // No name is the main database, found without comparing names.
  if (sqlite3_file_control(db_, nullptr, SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) {
    // Without a version nothing walked can be trusted later.
    forgetPaths();
    return pathsVersion_ + 1;
  }
  return version;
}

template <class Parts>
const std::u16string& HiveStore::pathKey(KeyId from, const Parts& parts) {
  std::u16string& key = pathKey_;
  key.clear();
  for (int shift = 0; shift < 64; shift += 16)
    key.push_back(static_cast<char16_t>(static_cast<std::uint64_t>(from) >> shift));
  for (const std::u16string_view part : parts) {
    for (char16_t c : part)
      key.push_back(foldUnit(c));
    key.push_back(u'\\');
  }
  return key;
}

const KeyId* HiveStore::knownPath(const std::u16string& key) const noexcept {
  const auto it = paths_.find(key);
  return it == paths_.end() ? nullptr : &it->second;
}

template <class Parts>
bool HiveStore::isLastPath(KeyId from, const Parts& parts) const noexcept {
  if (!lastPath_) return false;
  const std::u16string& key = lastPath_->first;
  std::size_t at = 0;
  for (int shift = 0; shift < 64; shift += 16) {
    if (key[at++] != static_cast<char16_t>(static_cast<std::uint64_t>(from) >> shift)) return false;
  }
  for (const std::u16string_view part : parts) {
    if (key.size() - at < part.size() + 1) return false;
    for (const char16_t c : part) {
      if (key[at++] != foldUnit(c)) return false;
    }
    if (key[at++] != u'\\') return false;
  }
  return at == key.size();
}

template <class Parts>
const KeyId* HiveStore::knownKey(KeyId from, const Parts& parts) {
  if (isLastPath(from, parts)) return &lastPath_->second;
  const auto it = paths_.find(pathKey(from, parts));
  if (it == paths_.end()) return nullptr;
  lastPath_ = &*it;
  return &it->second;
}

void HiveStore::rememberPath(const std::u16string& key, KeyId id, unsigned version) {
  if (version != pathsVersion_ || paths_.size() >= 256) {
    forgetPaths();
    pathsVersion_ = version;
  }
  lastPath_ = &*paths_.insert_or_assign(key, id).first;
}

void HiveStore::forgetPaths() noexcept {
  paths_.clear();
  lastPath_ = nullptr;
}

LSTATUS HiveStore::readValue(KeyId from, std::span<const std::u16string_view> parts,
                             std::u16string_view name, StoredValue& value) {
  const bool remembered = !parts.empty() && sqlite3_get_autocommit(db_);
  if (remembered) {
    if (const KeyId* known = knownKey(from, parts)) {
      // A key walked before: the read alone, trusted only when the data version at its
      // snapshot is the one the walk saw, so that no change came in between.
      StatementUse q(statement(kReadValue), StatementUse::kKeep);
      if (q.get()) {
        sqlite3_bind_int64(q.get(), 1, *known);
        // Bound in place: readName_ lives as long as the statement, and every use of the
        // statement binds its name again before it runs.
        readName_.clear();
        for (const WCHAR c : name)
          readName_.push_back(foldUnit(c));
        sqlite3_bind_blob(q.get(), 2, readName_.data(), static_cast<int>(readName_.size() * 2),
                          SQLITE_STATIC);
        if (sqlite3_step(q.get()) == SQLITE_ROW && dataVersion() == pathsVersion_) {
          value.type = static_cast<DWORD>(sqlite3_column_int64(q.get(), 0));
          const auto* bytes = static_cast<const BYTE*>(sqlite3_column_blob(q.get(), 1));
          const int size = sqlite3_column_bytes(q.get(), 1);
          value.data.assign(bytes, bytes + (bytes ? size : 0));
          return ERROR_SUCCESS;
        }
      }
      // Anything else is read again with the walk.
    }
  }
  if (LSTATUS st = beginRead(); st != ERROR_SUCCESS) return st;
  KeyId key = from;
  // The key a handle was opened on is checked by the read itself: a missing value of a
  // deleted key answers ERROR_KEY_DELETED.
  LSTATUS st = parts.empty() ? ERROR_SUCCESS : walk(from, parts, key);
  if (st == ERROR_SUCCESS && remembered) rememberPath(pathKey(from, parts), key, dataVersion());
  if (st == ERROR_SUCCESS) st = readValueOf(key, name, value);
  endRead();
  return st;
}

template <class Change>
LSTATUS HiveStore::changeKey(KeyId key, Change&& change) {
  LSTATUS st = begin();
  if (st != ERROR_SUCCESS) return st;
  bool exists = false;
  if ((st = keyExists(key, exists)) != ERROR_SUCCESS || !exists) {
    rollback();
    return st != ERROR_SUCCESS ? st : ERROR_KEY_DELETED;
  }
  if ((st = change()) != ERROR_SUCCESS) {
    rollback();
    return st;
  }
  return commit();
}

LSTATUS HiveStore::upsertValue(KeyId key, std::u16string_view name, DWORD type, const BYTE* data,
                               std::size_t size) {
  StatementUse q(statement(kWriteValue));
  if (!q.get()) return statusFromSqlite(sqlite3_errcode(db_));
  static const BYTE kEmpty = 0;
  sqlite3_bind_int64(q.get(), 1, key);
  bindText(q.get(), 2, name);
  bindFolded(q.get(), 3, foldName(name));
  sqlite3_bind_int64(q.get(), 4, type);
  sqlite3_bind_blob(q.get(), 5, size ? data : &kEmpty, static_cast<int>(size), SQLITE_TRANSIENT);
  return statusFromSqlite(sqlite3_step(q.get()));
}

LSTATUS HiveStore::writeValue(KeyId from, const std::vector<std::u16string>& parts, bool create,
                              std::u16string_view name, DWORD type, const BYTE* data,
                              std::size_t size) {
  if (size > static_cast<std::size_t>(sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, -1))) {
    return ERROR_INVALID_PARAMETER;
  }
  LSTATUS st = begin();
  if (st != ERROR_SUCCESS) return st;
  // Under the write lock the snapshot is the newest: a key walked at this data version is
  // there as it was found.
  const unsigned version = dataVersion();
  KeyId key = from;
  const std::u16string* path = nullptr;
  const KeyId* known = nullptr;
  if (!parts.empty()) {
    path = &pathKey(from, parts);
    if (version == pathsVersion_) known = knownPath(*path);
  }
  if (known) {
    key = *known;
  } else if (create) {
    bool created = false;
    st = walkCreating(from, parts, key, created);
  } else if (from == kHiveRoot || !parts.empty()) {
    st = walk(from, parts, key);
  } else {
    bool exists = false;
    st = keyExists(from, exists);
    if (st == ERROR_SUCCESS && !exists) st = ERROR_KEY_DELETED;
  }
  if (st == ERROR_SUCCESS) st = upsertValue(key, name, type, data, size);
  if (st != ERROR_SUCCESS) {
    rollback();
    forgetPaths();
    return st;
  }
  if ((st = commit()) != ERROR_SUCCESS) {
    forgetPaths();
    return st;
  }
  // The version after this one change, which the write lock kept from any other.
  if (path) rememberPath(*path, key, version);
  if (pathsVersion_ == version) pathsVersion_ = dataVersion();
  return ERROR_SUCCESS;
}

LSTATUS HiveStore::deleteValue(KeyId key, std::u16string_view name) {
  return changeKey(key, [&]() -> LSTATUS {
    StatementUse q(statement(kDeleteValue));
    if (!q.get()) return statusFromSqlite(sqlite3_errcode(db_));
    sqlite3_bind_int64(q.get(), 1, key);
    bindFolded(q.get(), 2, foldName(name));
    const LSTATUS st = statusFromSqlite(sqlite3_step(q.get()));
    if (st == ERROR_SUCCESS && sqlite3_changes(db_) == 0) return ERROR_FILE_NOT_FOUND;
    return st;
  });
}

LSTATUS HiveStore::deleteKey(KeyId from, const std::vector<std::u16string>& parts) {
  LSTATUS st = begin();
  if (st != ERROR_SUCCESS) return st;
  KeyId target = 0;
  st = walk(from, parts, target);
  if (st == ERROR_SUCCESS && target == kHiveRoot) st = ERROR_ACCESS_DENIED;
  if (st == ERROR_SUCCESS) {
    StatementUse q(statement(kHasChild));
    if (!q.get()) {
      st = statusFromSqlite(sqlite3_errcode(db_));
    } else {
      sqlite3_bind_int64(q.get(), 1, target);
      const int rc = sqlite3_step(q.get());
      // Windows has no "not empty" code for keys: a key with subkeys is access denied.
      st = rc == SQLITE_ROW ? ERROR_ACCESS_DENIED : statusFromSqlite(rc);
    }
  }
  for (Query query : {kDeleteValuesOf, kDeleteKeyRow}) {
    if (st != ERROR_SUCCESS) break;
    StatementUse q(statement(query));
    if (!q.get()) {
      st = statusFromSqlite(sqlite3_errcode(db_));
      break;
    }
    sqlite3_bind_int64(q.get(), 1, target);
    st = statusFromSqlite(sqlite3_step(q.get()));
  }
  if (st != ERROR_SUCCESS) {
    rollback();
    return st;
  }
  return commit();
}

bool checkDatabase(const std::string& path, std::string& report) noexcept {
  const auto failed = [&] {
    report = "out of memory";
    return false;
  };
  return ovwin::detail::guardedOr(failed, [&] {
    report.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) return true;
      report = "cannot stat " + path;
      return false;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
      report = db ? sqlite3_errmsg(db) : "cannot open";
      if (db) sqlite3_close(db);
      return false;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
    bool ok = rc == SQLITE_OK;
    if (!ok) report = sqlite3_errmsg(db);
    while (ok && (rc = sqlite3_step(s)) == SQLITE_ROW) {
      const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      const std::string text = line ? line : "";
      if (text != "ok") ok = false;
      if (!report.empty()) report += '\n';
      report += text;
    }
    if (ok && rc != SQLITE_DONE) {
      ok = false;
      report = sqlite3_errmsg(db);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return ok;
  });
}

}  // namespace ovwin::registry
