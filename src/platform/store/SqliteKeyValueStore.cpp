#include "platform/store/SqliteKeyValueStore.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <ctime>
#include <limits>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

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
// Rows the store cannot hand to the game; the same test as LoadContents applies.
constexpr const char* kDeleteUnsound =
    "DELETE FROM kv WHERE typeof(key) <> 'text' OR typeof(value) <> 'integer' "
    "OR value < -2147483648 OR value > 2147483647";

// How long a write waits for another connection holding the file before failing.
constexpr int kBusyTimeoutMilliseconds = 250;
// The same while opening: programs starting together take turns creating the store.
constexpr int kOpeningBusyTimeoutMilliseconds = 2000;
constexpr int kJournalRetryMilliseconds = 5;
// Longest stored text quoted in a log line.
constexpr std::size_t kQuotedTextLimit = 40;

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

// Runs fixed SQL while the store is open; any failure is a StoreError.
void ExecuteWrite(sqlite3* db, const char* sql, const fs::path& file, std::string_view action) {
  const int resultCode = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (resultCode != SQLITE_OK) {
    throw StoreError(file, std::string(action) + ": " + DescribeFailure(db, resultCode));
  }
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text),
          static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

// A stored value as a log line shows it: kind and (shortened) content.
std::string DescribeStoredValue(sqlite3_stmt* row, int column) {
  switch (sqlite3_column_type(row, column)) {
    case SQLITE_INTEGER: return std::to_string(sqlite3_column_int64(row, column));
    case SQLITE_FLOAT: return "the real number " + ColumnText(row, column);
    case SQLITE_NULL: return "nothing";
    case SQLITE_BLOB: return std::to_string(sqlite3_column_bytes(row, column)) + " bytes of binary data";
    default: {
      std::string text = ColumnText(row, column);
      if (text.size() > kQuotedTextLimit) text = text.substr(0, kQuotedTextLimit) + "...";
      return "the text '" + text + "'";
    }
  }
}

struct Connected {
  Connection connection;
  bool readOnly = false;
};

Connected Connect(const fs::path& file) {
  sqlite3* raw = nullptr;
  const int resultCode =
      sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Connection connection(raw);
  if (resultCode != SQLITE_OK) {
    throw StoreError(file, "cannot open the store: " + DescribeFailure(raw, resultCode));
  }
  sqlite3_busy_timeout(raw, kOpeningBusyTimeoutMilliseconds);
  // The file is outside input: refuse schema tricks and functions with side
  // effects that a crafted file could carry.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  // SQLite quietly falls back to read-only when it may not write the file.
  const bool readOnly = sqlite3_db_readonly(raw, "main") == 1;
  return {std::move(connection), readOnly};
}

// True when the file holds the store's table; creates it in an empty file
// unless readOnly. Throws DamagedFile unless the schema is exactly the store's.
bool EnsureSchema(sqlite3* db, const fs::path& file, bool readOnly) {
  int objectCount = 0;
  bool isOurTable = false;
  ForEachRow(db, "SELECT type, name, sql FROM sqlite_schema", file, [&](sqlite3_stmt* row) {
    ++objectCount;
    isOurTable = ColumnText(row, 0) == "table" && ColumnText(row, 1) == "kv" &&
                 ColumnText(row, 2) == kCreateTable;
  });
  if (objectCount == 0) {
    if (readOnly) return false;
    Execute(db, kCreateTable, file);
    return true;
  }
  if (objectCount != 1 || !isOurTable) {
    throw DamagedFile{"the file holds other tables or another layout than the store's table kv"};
  }
  return true;
}

struct LoadedRows {
  MemoryKeyValueStore contents;
  std::size_t soundRows = 0;
  std::vector<std::string> unsound;  // one description per dropped row
};

// Every row of a store that passes its integrity check; rows the game cannot
// use are described in unsound and left out of contents.
LoadedRows LoadContents(sqlite3* db, const fs::path& file) {
  LoadedRows loaded;
  ForEachRow(db, "SELECT key, value FROM kv", file, [&](sqlite3_stmt* row) {
    const bool keyIsText = sqlite3_column_type(row, 0) == SQLITE_TEXT;
    const std::string key = keyIsText ? "'" + ColumnText(row, 0) + "'" : "a key of " + DescribeStoredValue(row, 0);
    if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
      loaded.unsound.push_back(key + " (" + DescribeStoredValue(row, 1) + " where a whole number belongs)");
      return;
    }
    const sqlite3_int64 value = sqlite3_column_int64(row, 1);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
      loaded.unsound.push_back(key + " (" + std::to_string(value) + " does not fit in 32 bits)");
      return;
    }
    if (!keyIsText) {
      loaded.unsound.push_back(key + " (a key must be text)");
      return;
    }
    loaded.contents.SetInt(ColumnText(row, 0), static_cast<int32_t>(value));
    ++loaded.soundRows;
  });
  return loaded;
}

void CheckIntegrity(sqlite3* db, const fs::path& file) {
  std::string checkResult;
  ForEachRow(db, "PRAGMA quick_check", file, [&](sqlite3_stmt* row) {
    if (checkResult.empty()) checkResult = ColumnText(row, 0);
  });
  if (checkResult != "ok") throw DamagedFile{"integrity check failed: " + checkResult};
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

// "<file>.damaged-<stamp>", with a number added while that name is taken.
fs::path AsideName(const fs::path& file) {
  const fs::path base = WithSuffix(file, ".damaged-" + UtcStamp());
  fs::path aside = base;
  for (int attempt = 1; NameIsTaken(aside); ++attempt) {
    aside = WithSuffix(base, "-" + std::to_string(attempt));
  }
  return aside;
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
  const fs::path aside = AsideName(file);
  Rename(file, aside);
  for (const std::string_view suffix : kCompanionSuffixes) {
    const fs::path companion = WithSuffix(file, suffix);
    if (fs::exists(companion)) Rename(companion, WithSuffix(aside, suffix));
  }
  return aside;
}

// Copies the file and its journal, as they are, to a name not yet taken; the
// copy never replaces an existing file. Returns the copy's name.
fs::path CopyAside(const fs::path& file) {
  const fs::path aside = AsideName(file);
  fs::copy_file(file, aside, fs::copy_options::none);
  const fs::path journal = WithSuffix(file, "-wal");
  if (fs::exists(journal)) fs::copy_file(journal, WithSuffix(aside, "-wal"), fs::copy_options::none);
  return aside;
}

void CreateParentDirectory(const fs::path& file) {
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  if (error) throw StoreError(file, "cannot create the store's directory: " + error.message());
}

std::string JoinList(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

// Binds key (and value, when given) and runs the statement; the statement is
// left ready for the next call either way.
void RunWrite(sqlite3* db, sqlite3_stmt* statement, std::string_view key,
              std::optional<int32_t> value, const fs::path& file) {
  struct ResetWhenDone {
    sqlite3_stmt* statement;
    ~ResetWhenDone() {
      sqlite3_reset(statement);
      sqlite3_clear_bindings(statement);
    }
  } resetWhenDone{statement};

  const char* action = value ? "store" : "delete";
  if (key.size() > static_cast<std::size_t>(INT_MAX)) {
    throw StoreError(file, std::string("cannot ") + action + " a key of " +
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
    throw StoreError(file, std::string("cannot ") + action + " key '" + std::string(key) +
                               "': " + DescribeFailure(db, resultCode));
  }
}

}  // namespace

struct SqliteKeyValueStore::Database {
  // Declared first so it is closed after the statements are finalized.
  Connection connection;
  bool readOnly = false;
  Statement upsert;  // prepared at the first write
  Statement remove;

  void UseConnection(Connected connected) {
    upsert.reset();
    remove.reset();
    connection = std::move(connected.connection);
    readOnly = connected.readOnly;
  }
};

struct SqliteKeyValueStore::Opened {
  std::unique_ptr<Database> database;
  MemoryKeyValueStore contents;
};

namespace {

// The journal settings of a writable store; done only after the checks, so a
// foreign file keeps its own. Where no write-ahead journal is possible SQLite
// keeps its rollback journal: slower writes, equally safe, so that is accepted.
// Changing the journal needs every other connection to be out of the file and,
// unlike a transaction, does not wait for that by itself; so it waits here.
void UseWriteAheadJournal(sqlite3* db, const fs::path& file) {
  for (int waited = 0;; waited += kJournalRetryMilliseconds) {
    const int resultCode = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (resultCode == SQLITE_OK) break;
    if ((resultCode & 0xff) != SQLITE_BUSY || waited >= kOpeningBusyTimeoutMilliseconds) {
      FailOpening(db, resultCode, file, "cannot set up the store's journal");
    }
    sqlite3_sleep(kJournalRetryMilliseconds);
  }
  Execute(db, "PRAGMA synchronous=NORMAL", file);
  sqlite3_busy_timeout(db, kBusyTimeoutMilliseconds);
}

}  // namespace

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const fs::path& file, Logger* log) {
  std::error_code error;
  // An absolute path also keeps SQLite from reading a name like "file:..." as a URI.
  const fs::path absoluteFile = fs::absolute(file, error);
  if (error) throw StoreError(file, "cannot resolve the store's path: " + error.message());
  CreateParentDirectory(absoluteFile);
  const auto make = [&](Opened opened) {
    return std::unique_ptr<SqliteKeyValueStore>(
        new SqliteKeyValueStore(absoluteFile, std::move(opened), log));
  };
  try {
    return make(OpenHealthy(absoluteFile, log));
  } catch (const DamagedFile& damage) {
    const fs::path aside = MoveAside(absoluteFile);
    if (log != nullptr) {
      log->Write("Progress store " + absoluteFile.string() + " is damaged (" + damage.reason +
                 "); moved it to " + aside.string() + " and started a fresh store");
    }
  }
  try {
    return make(OpenHealthy(absoluteFile, log));
  } catch (const DamagedFile& damage) {
    throw StoreError(absoluteFile, "a fresh store cannot be started: " + damage.reason);
  }
}

SqliteKeyValueStore::Opened SqliteKeyValueStore::OpenHealthy(const fs::path& file, Logger* log) {
  auto database = std::make_unique<Database>();
  database->UseConnection(Connect(file));
  sqlite3* db = database->connection.get();
  const bool readOnly = database->readOnly;
  try {
    // The write lock for the whole check: a second program starting at the same
    // moment waits here instead of creating the table a second time.
    if (!readOnly) Execute(db, "BEGIN IMMEDIATE", file);
    CheckIntegrity(db, file);
    LoadedRows loaded;
    if (EnsureSchema(db, file, readOnly)) loaded = LoadContents(db, file);
    if (!loaded.unsound.empty()) {
      std::string line = "Progress store " + file.string() + " holds " +
                         std::to_string(loaded.unsound.size()) + " unsound entries: " +
                         JoinList(loaded.unsound) + "; kept the other " +
                         std::to_string(loaded.soundRows) + " entries";
      if (readOnly) {
        line += "; the file is read-only and stays as it is";
      } else {
        try {
          const fs::path aside = CopyAside(file);
          Execute(db, kDeleteUnsound, file);
          line += " and dropped the unsound ones; the file as found is copied to " + aside.string();
        } catch (const fs::filesystem_error& e) {
          line += "; no copy could be made (" + std::string(e.what()) + "), so the file keeps them";
        }
      }
      if (log != nullptr) log->Write(line);
    }
    if (readOnly) {
      sqlite3_busy_timeout(db, kBusyTimeoutMilliseconds);
    } else {
      Execute(db, "COMMIT", file);
      UseWriteAheadJournal(db, file);
    }
    return Opened{std::move(database), std::move(loaded.contents)};
  } catch (const DamagedFile&) {
    // Closing would otherwise fold a write-ahead journal into the damaged
    // file; it must be moved aside exactly as found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    throw;
  }
}

SqliteKeyValueStore::SqliteKeyValueStore(fs::path file, Opened opened, Logger* log)
    : m_File(std::move(file)),
      m_Database(std::move(opened.database)),
      m_Contents(std::move(opened.contents)),
      m_Log(log) {
  if (m_Database->readOnly) {
    Report("Progress store " + m_File.string() +
           " is read-only: the game goes on, but progress is kept only in memory until the file "
           "can be written");
  }
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
  if (m_Unsaved.empty() || SaveWaitingChanges()) return;
  std::vector<std::string> keys;
  for (const auto& [key, change] : m_Unsaved) keys.push_back("'" + key + "'");
  Report("Progress store " + m_File.string() + ": " + std::to_string(keys.size()) +
         " changes could not be saved before closing (" + m_LastFailure + "): " + JoinList(keys));
}

bool SqliteKeyValueStore::HasKey(std::string_view key) const { return m_Contents.HasKey(key); }

int32_t SqliteKeyValueStore::GetInt(std::string_view key, int32_t defaultValue) const {
  return m_Contents.GetInt(key, defaultValue);
}

void SqliteKeyValueStore::SetInt(std::string_view key, int32_t value) {
  // The value is already there: nothing new to write, but waiting changes get another try.
  if (!(m_Contents.HasKey(key) && m_Contents.GetInt(key) == value)) {
    m_Contents.SetInt(key, value);
    m_Unsaved.insert_or_assign(std::string(key), value);
  }
  if (!m_Unsaved.empty()) SaveWaitingChanges();
}

void SqliteKeyValueStore::DeleteKey(std::string_view key) {
  if (m_Contents.HasKey(key)) {
    m_Contents.DeleteKey(key);
    m_Unsaved.insert_or_assign(std::string(key), std::nullopt);
  }
  if (!m_Unsaved.empty()) SaveWaitingChanges();
}

bool SqliteKeyValueStore::SaveWaitingChanges() {
  Database& database = *m_Database;
  const std::size_t waiting = m_Unsaved.size();
  try {
    if (database.readOnly) {
      // The file may have become writable (the player fixed its permissions).
      // The old connection goes first: connections of one process share the
      // file's journal index, which the read-only one opened read-only.
      database.UseConnection({});
      database.readOnly = true;  // until a writable connection is made
      database.UseConnection(Connect(m_File));
      if (database.readOnly) throw StoreError(m_File, "the file is read-only");
      sqlite3* db = database.connection.get();
      try {
        Execute(db, "BEGIN IMMEDIATE", m_File);
        EnsureSchema(db, m_File, false);
        Execute(db, "COMMIT", m_File);
        UseWriteAheadJournal(db, m_File);
      } catch (const DamagedFile& damage) {
        database.readOnly = true;  // try the whole way again next time
        throw StoreError(m_File, "the file changed while the game ran: " + damage.reason);
      } catch (const StoreError&) {
        database.readOnly = true;
        throw;
      }
    }
    sqlite3* db = database.connection.get();
    if (!database.upsert) {
      try {
        database.upsert = Prepare(db, kUpsert, m_File, SQLITE_PREPARE_PERSISTENT);
        database.remove = Prepare(db, kDelete, m_File, SQLITE_PREPARE_PERSISTENT);
      } catch (const DamagedFile& damage) {
        throw StoreError(m_File, damage.reason);
      }
    }
    // One change is its own transaction; several are written together or not at all.
    const bool together = waiting > 1;
    if (together) ExecuteWrite(db, "BEGIN IMMEDIATE", m_File, "cannot save");
    try {
      for (const auto& [key, change] : m_Unsaved) {
        RunWrite(db, change ? database.upsert.get() : database.remove.get(), key, change, m_File);
      }
      if (together) ExecuteWrite(db, "COMMIT", m_File, "cannot save");
    } catch (const StoreError&) {
      if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  } catch (const StoreError& error) {
    // Reported once per spell of failures, not at every change.
    const std::string reason = error.what();
    if (m_LastFailure.empty()) {
      Report("Progress store: cannot save " + std::to_string(waiting) + " change(s) (" + reason +
             "); the game goes on with them in memory and tries again at the next change");
    }
    m_LastFailure = reason;
    return false;
  }
  m_Unsaved.clear();
  if (!m_LastFailure.empty()) {
    Report("Progress store " + m_File.string() + ": saving works again; " + std::to_string(waiting) +
           " waiting change(s) are on disk");
    m_LastFailure.clear();
  }
  return true;
}

void SqliteKeyValueStore::Report(const std::string& line) const {
  if (m_Log != nullptr) m_Log->Write(line);
}

}  // namespace engine
