// The registry functions as a script uses them, against a C++ program that keeps its values in
// SQLite the plain way, both in process and timed in turn, round after round:
//   - 10 000 VEXT-REG-PUT of distinct values (a LISP loop making each name with strcat and
//     itoa), each answered only once it is stored, against 10 000 autocommit inserts (one
//     transaction each) into a fresh database in WAL mode with synchronous = NORMAL, the
//     opening of the database included, as the first PUT opens a fresh hive;
//   - 10 000 VEXT-REG-GET of those values, against 10 000 selects of the same program.
// Each round starts from a new registry folder and a new database. Ratios are ours / peer,
// lower is better, with min and max over the rounds.
//
//   bench_registry_functions [rounds] [count]     (default 9 rounds of 10 000)
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "module_host.h"
#include "paired.h"

namespace {

// The peer: one database, a prepared statement for each kind of call.
class SqlitePeer {
 public:
  explicit SqlitePeer(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) fail();
    exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
    exec("CREATE TABLE IF NOT EXISTS vals(name TEXT PRIMARY KEY, value INTEGER NOT NULL)");
  }
  ~SqlitePeer() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(select_);
    sqlite3_close(db_);
  }
  SqlitePeer(const SqlitePeer&) = delete;
  SqlitePeer& operator=(const SqlitePeer&) = delete;

  void insert(int count) {
    prepare(insert_, "INSERT INTO vals(name, value) VALUES(?1, ?2)");
    char name[32];
    for (int i = 0; i < count; ++i) {
      const int n = std::snprintf(name, sizeof name, "v%d", i);
      sqlite3_bind_text(insert_, 1, name, n, SQLITE_TRANSIENT);
      sqlite3_bind_int(insert_, 2, i);
      if (sqlite3_step(insert_) != SQLITE_DONE) fail();
      sqlite3_reset(insert_);
    }
  }

  long long selectAll(int count) {
    prepare(select_, "SELECT value FROM vals WHERE name = ?1");
    char name[32];
    long long sum = 0;
    for (int i = 0; i < count; ++i) {
      const int n = std::snprintf(name, sizeof name, "v%d", i);
      sqlite3_bind_text(select_, 1, name, n, SQLITE_TRANSIENT);
      if (sqlite3_step(select_) != SQLITE_ROW) fail();
      sum += sqlite3_column_int(select_, 0);
      sqlite3_reset(select_);
    }
    return sum;
  }

 private:
  void exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail();
  }
  void prepare(sqlite3_stmt*& statement, const char* sql) {
    if (!statement && sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) fail();
  }
  [[noreturn]] void fail() {
    std::fprintf(stderr, "sqlite: %s\n", db_ ? sqlite3_errmsg(db_) : "cannot open");
    std::exit(1);
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 9;
  const int count = argc > 2 ? std::atoi(argv[2]) : 10000;
  const char* tmp = std::getenv("TMPDIR");
  std::string work = std::string(tmp && *tmp ? tmp : "/tmp") + "/ovbench-registry.XXXXXX";
  if (!::mkdtemp(work.data())) return 1;
  ::setenv("OVWIN_ROOT", (work + "/ovwin").c_str(), 1);
  ::setenv("OVWIN_DESKTOP", "scripted", 1);
  ::unsetenv("OVWIN_HKLM_WRITABLE");
  bench::ModuleHost host;

  const std::u16string n = ovwin::fromUtf8(std::to_string(count));
  const std::u16string put = u"(setq i 0) (repeat " + n +
                             u" (VEXT-REG-PUT \"HKEY_CURRENT_USER\\\\Software\\\\Bench\" (strcat "
                             u"\"v\" (itoa i)) i) (setq i (1+ i))) i";
  const std::u16string get =
      u"(setq i 0 sum 0) (repeat " + n +
      u" (setq sum (+ sum (VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\Bench\" (strcat \"v\" "
      u"(itoa i)))) i (1+ i))) sum";
  const long long total = static_cast<long long>(count) * (count - 1) / 2;
  const std::u16string sum = ovwin::fromUtf8(std::to_string(total));

  std::vector<double> ourPuts, peerPuts, ourGets, peerGets;
  for (int round = 0; round <= rounds; ++round) {
    const std::string folder = work + "/round" + std::to_string(round);
    ::setenv("OVWIN_REGISTRY_DIR", (folder + "/registry").c_str(), 1);
    const double ourPut = host.seconds(put, n);
    const double ourGet = host.seconds(get, sum);
    auto begin = bench::Clock::now();
    SqlitePeer peer(folder + "/peer.db");
    peer.insert(count);
    const double peerPut = bench::secondsSince(begin);
    begin = bench::Clock::now();
    if (peer.selectAll(count) != total) return 1;
    const double peerGet = bench::secondsSince(begin);
    if (round == 0) continue;  // the warm-up round
    ourPuts.push_back(ourPut);
    peerPuts.push_back(peerPut);
    ourGets.push_back(ourGet);
    peerGets.push_back(peerGet);
  }
  bench::report("10 000 VEXT-REG-PUT", "autocommit inserts", ourPuts, peerPuts);
  bench::report("10 000 VEXT-REG-GET", "selects", ourGets, peerGets);
  const std::string cleanup = "rm -rf '" + work + "'";
  return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
