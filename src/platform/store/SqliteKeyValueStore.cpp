#include "platform/store/SqliteKeyValueStore.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/Logger.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// The one layout this store writes; a file whose schema differs in any way
// (text included) was not written by it and counts as damaged.
constexpr const char* kCreateTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kDelete = "DELETE FROM kv WHERE key = ?1";

// How long a write waits for another program holding the file before failing.
constexpr int kBusyTimeoutMilliseconds = 250;

struct CloseConnection {
  void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Raised while opening when the file holds something other than a healthy
// store; Open catches it and moves the file aside.
struct DamagedFile {
  std::string reason;
};

// SQLite's reason for the last failure on db, with the system's reason when
// there is one (e.g. "unable to open database file (Permission denied)").
std::string DescribeFailure(sqlite3* db, int resultCode) {
  if (db == nullptr) return sqlite3_errstr(resultCode);
  std::string text = sqlite3_errmsg(db);
  if (const int systemError = sqlite3_system_errno(db); systemError != 0) {
    text += " (" + std::generic_category().message(systemError) + ")";
  }
  return text;
}

// A failure while reading the file at open: corruption means the file is
// damaged; anything else (locked, unreadable, out of memory) is an error that
// must leave the file alone.
[[noreturn]] void FailOpening(sqlite3* db, int resultCode, const fs::path& file,
                              std::string_view step) {
  std::string reason = std::string(step) + ": " + DescribeFailure(db, resultCode);
  const int primaryCode = resultCode & 0xff;
  if (primaryCode == SQLITE_NOTADB || primaryCode == SQLITE_CORRUPT) throw DamagedFile{reason};
  throw StoreError(file, reason);
}

// prepareFlags: SQLITE_PREPARE_PERSISTENT for statements kept for the store's life.
Statement Prepare(sqlite3* db, const char* sql, const fs::path& file, unsigned prepareFlags = 0) {
  sqlite3_stmt* raw = nullptr;
  const int resultCode = sqlite3_prepare_v3(db, sql, -1, prepareFlags, &raw, nullptr);
  Statement statement(raw);
  if (resultCode != SQLITE_OK) FailOpening(db, resultCode, file, "cannot read the store");
  return statement;
}

// Runs fixed SQL at open and hands each result row to onRow.
template <typename OnRow>
void ForEachRow(sqlite3* db, const char* sql, const fs::path& file, OnRow&& onRow) {
  const Statement statement = Prepare(db, sql, file);
  for (;;) {
    const int resultCode = sqlite3_step(statement.get());
    if (resultCode == SQLITE_DONE) return;
    if (resultCode != SQLITE_ROW) FailOpening(db, resultCode, file, "cannot read the store");
    onRow(statement.get());
  }
}

void Execute(sqlite3* db, const char* sql, const fs::path& file) {
  ForEachRow(db, sql, file, [](sqlite3_stmt*) {});
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text),
          static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

Connection Connect(const fs::path& file) {
  sqlite3* raw = nullptr;
  const int resultCode =
      sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Connection connection(raw);
  if (resultCode != SQLITE_OK) {
    throw StoreError(file, "cannot open the store: " + DescribeFailure(raw, resultCode));
  }
  // SQLite quietly falls back to read-only when it may not write the file.
  if (sqlite3_db_readonly(raw, "main") == 1) {
    throw StoreError(file, "cannot open the store for writing: the file is read-only");
  }
  sqlite3_busy_timeout(raw, kBusyTimeoutMilliseconds);
  // The file is outside input: refuse schema tricks and functions with side
  // effects that a crafted file could carry.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  return connection;
}

// Creates the table in an empty file; throws DamagedFile unless the schema is
// exactly the one this store writes.
void EnsureSchema(sqlite3* db, const fs::path& file) {
  int objectCount = 0;
  bool isOurTable = false;
  ForEachRow(db, "SELECT type, name, sql FROM sqlite_schema", file, [&](sqlite3_stmt* row) {
    ++objectCount;
    isOurTable = ColumnText(row, 0) == "table" && ColumnText(row, 1) == "kv" &&
                 ColumnText(row, 2) == kCreateTable;
  });
  if (objectCount == 0) {
    Execute(db, kCreateTable, file);
  } else if (objectCount != 1 || !isOurTable) {
    throw DamagedFile{"the file holds other tables or another layout than the store's table kv"};
  }
}

// Every row of a healthy store; throws DamagedFile for anything else.
MemoryKeyValueStore LoadContents(sqlite3* db, const fs::path& file) {
  std::string checkResult;
  ForEachRow(db, "PRAGMA quick_check", file, [&](sqlite3_stmt* row) {
    if (checkResult.empty()) checkResult = ColumnText(row, 0);
  });
  if (checkResult != "ok") throw DamagedFile{"integrity check failed: " + checkResult};

  EnsureSchema(db, file);

  MemoryKeyValueStore contents;
  ForEachRow(db, "SELECT key, value FROM kv", file, [&](sqlite3_stmt* row) {
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT) throw DamagedFile{"a key is not text"};
    if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
      throw DamagedFile{"a value is not an integer"};
    }
    const sqlite3_int64 value = sqlite3_column_int64(row, 1);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
      throw DamagedFile{"the value " + std::to_string(value) + " does not fit in 32 bits"};
    }
    contents.SetInt(ColumnText(row, 0), static_cast<int32_t>(value));
  });
  return contents;
}

// UTC time as yyyymmddThhmmss, for the names of damaged files.
std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &parts);
  return {text, length};
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += suffix;
  return result;
}

// SQLite's companion files; they must follow the main file, or a fresh store
// at the old name would pick up the old journal.
constexpr std::string_view kCompanionSuffixes[] = {"-wal", "-shm"};

bool NameIsTaken(const fs::path& file) {
  if (fs::exists(file)) return true;
  for (const std::string_view suffix : kCompanionSuffixes) {
    if (fs::exists(WithSuffix(file, suffix))) return true;
  }
  return false;
}

void Rename(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::rename(from, to, error);
  if (error) {
    throw StoreError(from, "the store is damaged and cannot be moved aside to " + to.string() +
                               ": " + error.message());
  }
}

// Renames the damaged file and its companions to a name not yet taken (rename
// would replace an existing file); returns the new name of the file.
fs::path MoveAside(const fs::path& file) {
  const fs::path base = WithSuffix(file, ".damaged-" + UtcStamp());
  fs::path aside = base;
  for (int attempt = 1; NameIsTaken(aside); ++attempt) {
    aside = WithSuffix(base, "-" + std::to_string(attempt));
  }
  Rename(file, aside);
  for (const std::string_view suffix : kCompanionSuffixes) {
    const fs::path companion = WithSuffix(file, suffix);
    if (fs::exists(companion)) Rename(companion, WithSuffix(aside, suffix));
  }
  return aside;
}

void CreateParentDirectory(const fs::path& file) {
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  if (error) throw StoreError(file, "cannot create the store's directory: " + error.message());
}

// Binds key (and value, when given) and runs the statement as its own
// transaction; the statement is left ready for the next call either way.
void RunWrite(sqlite3* db, sqlite3_stmt* statement, std::string_view key,
              std::optional<int32_t> value, const fs::path& file, std::string_view action) {
  struct ResetWhenDone {
    sqlite3_stmt* statement;
    ~ResetWhenDone() {
      sqlite3_reset(statement);
      sqlite3_clear_bindings(statement);
    }
  } resetWhenDone{statement};

  if (key.size() > static_cast<std::size_t>(INT_MAX)) {
    throw StoreError(file, std::string("cannot ") + std::string(action) + " a key of " +
                               std::to_string(key.size()) + " bytes");
  }
  // A null pointer would bind SQL NULL, so the empty key needs real storage.
  // A null destructor is SQLITE_STATIC: the key outlives the step.
  const char* keyBytes = key.data() != nullptr ? key.data() : "";
  int resultCode =
      sqlite3_bind_text(statement, 1, keyBytes, static_cast<int>(key.size()), nullptr);
  if (resultCode == SQLITE_OK && value) resultCode = sqlite3_bind_int(statement, 2, *value);
  if (resultCode == SQLITE_OK) resultCode = sqlite3_step(statement);
  if (resultCode != SQLITE_DONE) {
    throw StoreError(file, "cannot " + std::string(action) + " key '" + std::string(key) +
                               "': " + DescribeFailure(db, resultCode));
  }
}

}  // namespace

struct SqliteKeyValueStore::Database {
  // Declared first so it is closed after the statements are finalized.
  Connection connection;
  Statement upsert;
  Statement remove;
};

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const fs::path& file, Logger* log) {
  std::error_code error;
  // An absolute path also keeps SQLite from reading a name like "file:..." as a URI.
  const fs::path absoluteFile = fs::absolute(file, error);
  if (error) throw StoreError(file, "cannot resolve the store's path: " + error.message());
  CreateParentDirectory(absoluteFile);
  try {
    return OpenHealthy(absoluteFile);
  } catch (const DamagedFile& damage) {
    const fs::path aside = MoveAside(absoluteFile);
    if (log != nullptr) {
      log->Write("Progress store " + absoluteFile.string() + " is damaged (" + damage.reason +
                 "); moved it to " + aside.string() + " and started a fresh store");
    }
  }
  try {
    return OpenHealthy(absoluteFile);
  } catch (const DamagedFile& damage) {
    throw StoreError(absoluteFile, "a fresh store cannot be started: " + damage.reason);
  }
}

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::OpenHealthy(const fs::path& file) {
  auto database = std::make_unique<Database>();
  database->connection = Connect(file);
  sqlite3* db = database->connection.get();
  try {
    MemoryKeyValueStore contents = LoadContents(db, file);
    // Changing the journal only after the checks keeps a foreign file as it
    // was. Where no write-ahead journal is possible SQLite keeps its rollback
    // journal: slower writes, equally safe, so that is accepted.
    Execute(db, "PRAGMA journal_mode=WAL", file);
    Execute(db, "PRAGMA synchronous=NORMAL", file);
    database->upsert = Prepare(db, kUpsert, file, SQLITE_PREPARE_PERSISTENT);
    database->remove = Prepare(db, kDelete, file, SQLITE_PREPARE_PERSISTENT);
    return std::unique_ptr<SqliteKeyValueStore>(
        new SqliteKeyValueStore(file, std::move(database), std::move(contents)));
  } catch (const DamagedFile&) {
    // Closing would otherwise fold a write-ahead journal into the damaged
    // file; it must be moved aside exactly as found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    throw;
  }
}

SqliteKeyValueStore::SqliteKeyValueStore(fs::path file, std::unique_ptr<Database> database,
                                         MemoryKeyValueStore contents)
    : m_File(std::move(file)), m_Database(std::move(database)), m_Contents(std::move(contents)) {}

SqliteKeyValueStore::~SqliteKeyValueStore() = default;

bool SqliteKeyValueStore::HasKey(std::string_view key) const { return m_Contents.HasKey(key); }

int32_t SqliteKeyValueStore::GetInt(std::string_view key, int32_t defaultValue) const {
  return m_Contents.GetInt(key, defaultValue);
}

void SqliteKeyValueStore::SetInt(std::string_view key, int32_t value) {
  // The file already holds this value; skip a disk write.
  if (m_Contents.HasKey(key) && m_Contents.GetInt(key) == value) return;
  RunWrite(m_Database->connection.get(), m_Database->upsert.get(), key, value, m_File, "store");
  m_Contents.SetInt(key, value);
}

void SqliteKeyValueStore::DeleteKey(std::string_view key) {
  if (!m_Contents.HasKey(key)) return;
  RunWrite(m_Database->connection.get(), m_Database->remove.get(), key, std::nullopt, m_File,
           "delete");
  m_Contents.DeleteKey(key);
}

}  // namespace engine
