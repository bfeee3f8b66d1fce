/*
 * Tests the SQLite store against real files: what survives reopening, refused writes, process
 * death, and files that are locked, read-only or damaged. Most tests prepare a file, often through
 * a second raw SQLite connection, open the store on it, and then check the values, the log lines
 * and the directory's contents. The results follow three paths: a file that cannot be opened
 * throws StoreError and is left alone, damaged content is moved aside and a usable store goes on
 * in its place, and a refused write waits in memory until a later change or the close saves it.
 */
#include "platform/store/SqliteKeyValueStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/DataDirectory.h"
#include "platform/Logger.h"
#include "platform/TempDirectory.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The table layout the store accepts as its own. Tests use it to build files without the store, so
// that they can put in rows that SetInt could not write.
constexpr const char* kStoreTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;";

// A connection of its own, as another program holding the file would have.
class OtherConnection {
 public:
  explicit OtherConnection(const fs::path& file) {
    // SQLite normally hands back a connection even when opening fails, which is why the message
    // can be read from it here and the destructor still closes it.
    if (sqlite3_open(file.c_str(), &m_Db) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(m_Db);
  }
  ~OtherConnection() { sqlite3_close(m_Db); }
  OtherConnection(const OtherConnection&) = delete;
  OtherConnection& operator=(const OtherConnection&) = delete;

  void Run(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_Db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      // The message is allocated by SQLite and has to be released with its own free function,
      // after it has been copied into the failure text.
      ADD_FAILURE() << sql << ": " << error;
      sqlite3_free(error);
    }
  }
  sqlite3* Handle() const { return m_Db; }

 private:
  sqlite3* m_Db = nullptr;
};

// The connection is a temporary that closes at the end of this statement, so a caller can read or
// alter the file's bytes straight afterwards.
void WriteDatabase(const fs::path& file, const std::string& sql) { OtherConnection(file).Run(sql); }

// Names in the directory that were set aside as damaged.
std::vector<std::string> DamagedNames(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    // This also matches the journal files moved along with a database, since their names carry the
    // same mark; one damaged store can therefore give several names.
    if (name.find(".damaged-") != std::string::npos) names.push_back(name);
  }
  return names;
}

class SqliteKeyValueStoreTest : public ::testing::Test {
 protected:
  // Captures log lines instead of printing them, so tests can count them and check their wording.
  void SetUp() override {
    m_Log.SetEcho(false);
    m_Log.StartCapture();
  }

  // The store keeps using this log after opening, up to its own close. Tests hold their stores in
  // local variables, which are gone before the fixture's log is.
  std::unique_ptr<SqliteKeyValueStore> Open() { return SqliteKeyValueStore::Open(m_File, &m_Log); }

  TempDirectory m_Directory;
  fs::path m_File = m_Directory.Path() / kStoreFileName;
  Logger m_Log;
};

TEST_F(SqliteKeyValueStoreTest, ValuesSurviveReopening) {
  {
    auto store = Open();
    store->SetInt("CoinSystem_key", 450);
    store->SetInt("LevelLoader", 3);
    store->SetInt("Fern23IsLocked", 0);
    store->DeleteKey("LevelLoader");
  }
  auto store = Open();
  EXPECT_EQ(store->GetInt("CoinSystem_key"), 450);
  // The default of 1 shows that the 0 was really stored, as a lost key would read as 1.
  EXPECT_EQ(store->GetInt("Fern23IsLocked", 1), 0);
  EXPECT_FALSE(store->HasKey("LevelLoader"));
  EXPECT_EQ(store->File(), m_File);
  EXPECT_TRUE(m_Log.Captured().empty());
  EXPECT_TRUE(DamagedNames(m_Directory.Path()).empty());
}

// Each check opens a second store on the file while the first is still open, so it sees only what
// has been committed and not what the first holds in memory.
TEST_F(SqliteKeyValueStoreTest, EachWriteIsCommittedBeforeTheCallReturns) {
  auto store = Open();
  store->SetInt("CoinSystem_key", 450);
  EXPECT_EQ(Open()->GetInt("CoinSystem_key"), 450);
  store->SetInt("CoinSystem_key", 20);
  EXPECT_EQ(Open()->GetInt("CoinSystem_key"), 20);
  store->DeleteKey("CoinSystem_key");
  EXPECT_FALSE(Open()->HasKey("CoinSystem_key"));
}

TEST_F(SqliteKeyValueStoreTest, MissingDirectoryIsCreated) {
  const fs::path file = m_Directory.Path() / "new" / "deeper" / kStoreFileName;
  // The store is a temporary and closes at the end of the statement, so the next line opens the
  // file anew. Two levels of directory are missing at the start.
  SqliteKeyValueStore::Open(file, &m_Log)->SetInt("SESSION", 0);
  EXPECT_TRUE(SqliteKeyValueStore::Open(file, &m_Log)->HasKey("SESSION"));
}

// Read as a URI, this name would ask SQLite for a database in memory and leave no file behind. The
// test wants a file with exactly this name, reported by its absolute path.
TEST_F(SqliteKeyValueStoreTest, RelativePathThatLooksLikeAUriIsAPlainFileName) {
  struct RestoreWorkingDirectory {
    fs::path previous = fs::current_path();
    // Puts the working directory back even when the test leaves early. It is declared before the
    // store, so the store closes first.
    ~RestoreWorkingDirectory() { fs::current_path(previous); }
  } restoreWorkingDirectory;
  fs::current_path(m_Directory.Path());
  auto store = SqliteKeyValueStore::Open("file:progress.db?mode=memory", &m_Log);
  store->SetInt("SESSION", 1);
  EXPECT_EQ(store->File(), m_Directory.Path() / "file:progress.db?mode=memory");
  EXPECT_TRUE(fs::exists(m_Directory.Path() / "file:progress.db?mode=memory"));
}

TEST_F(SqliteKeyValueStoreTest, RefusedWriteWaitsInMemoryIsLoggedAndIsSavedWithTheNextChange) {
  auto store = Open();
  store->SetInt("CoinSystem_key", 300);
  store->SetInt("TutorialsMerge", 69);
  {
    OtherConnection other(m_File);
    other.Run("BEGIN IMMEDIATE");  // holds the write lock, as a stuck program would
    store->SetInt("CoinSystem_key", 250);
    store->DeleteKey("TutorialsMerge");
    // The game goes on with what it changed.
    EXPECT_EQ(store->GetInt("CoinSystem_key"), 250);
    EXPECT_FALSE(store->HasKey("TutorialsMerge"));
    // One for the changed value and one for the deletion: a refused delete waits just as a refused
    // write does.
    EXPECT_EQ(store->UnsavedChanges(), 2U);
    // Reported once, naming the file and the key, not once per attempt.
    ASSERT_EQ(m_Log.Captured().size(), 1U);
    EXPECT_THAT(m_Log.Captured()[0], HasSubstr(m_File.string()));
    EXPECT_THAT(m_Log.Captured()[0], HasSubstr("CoinSystem_key"));
    other.Run("ROLLBACK");
  }
  EXPECT_EQ(Open()->GetInt("CoinSystem_key"), 300);  // nothing half-written in the meantime
  // A change to an unrelated key brings the two waiting ones along, so afterwards the file holds
  // 250, no TutorialsMerge and the new entry.
  store->SetInt("LevelLoader", 2);
  EXPECT_EQ(store->UnsavedChanges(), 0U);
  ASSERT_EQ(m_Log.Captured().size(), 2U);
  EXPECT_THAT(m_Log.Captured()[1], HasSubstr("saving works again"));
  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("CoinSystem_key"), 250);
  EXPECT_FALSE(reopened->HasKey("TutorialsMerge"));
  EXPECT_EQ(reopened->GetInt("LevelLoader"), 2);
}

TEST_F(SqliteKeyValueStoreTest, ChangesStillWaitingAtCloseAreTriedOnceMoreThenNamedInTheLog) {
  {
    auto store = Open();
    OtherConnection other(m_File);
    other.Run("BEGIN IMMEDIATE");
    store->SetInt("CoinSystem_key", 250);
    // The lock is still held, so the last attempt made while closing fails as well. The first log
    // line comes from the refused SetInt and the second from this close.
    store.reset();
    other.Run("ROLLBACK");
  }
  ASSERT_EQ(m_Log.Captured().size(), 2U);
  EXPECT_THAT(m_Log.Captured()[1], HasSubstr("could not be saved before closing"));
  EXPECT_THAT(m_Log.Captured()[1], HasSubstr("'CoinSystem_key'"));
  {
    auto store = Open();
    OtherConnection other(m_File);
    other.Run("BEGIN IMMEDIATE");
    store->SetInt("CoinSystem_key", 250);
    // The lock is dropped and the other connection is destroyed before the store, as it was
    // declared later, so this time the attempt at closing succeeds.
    other.Run("ROLLBACK");  // free again before the store closes
  }
  EXPECT_EQ(Open()->GetInt("CoinSystem_key"), 250);
}

TEST_F(SqliteKeyValueStoreTest, SeveralProgramsCreatingAFreshStoreAtOnceAllSucceed) {
  // Each round starts from no file; every child opens the store the moment the
  // parent lets go of them all, so that the creations collide.
  constexpr int kRounds = 8;
  constexpr int kOpeners = 4;
  for (int round = 0; round < kRounds; ++round) {
    const fs::path file = m_Directory.Path() / ("round" + std::to_string(round)) / kStoreFileName;
    // The pipe is a starting gate: nothing is ever written to it, and a read returns only when
    // every copy of the write end is closed.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kOpeners; ++i) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // The child inherits a copy of the write end; keeping it open would leave this child and
        // its siblings waiting for ever.
        close(gate[1]);
        char go = 0;
        [[maybe_unused]] const ssize_t got = read(gate[0], &go, 1);  // returns when the parent closes
        int code = 0;
        try {
          Logger log;  // echoes to stderr
          auto store = SqliteKeyValueStore::Open(file, &log);
          store->SetInt("Opener" + std::to_string(i), i);
          // Exit code 1 means the store could not be opened, 2 that it opened but its write was
          // refused, which a collision could also cause.
          if (store->UnsavedChanges() != 0) code = 2;
        } catch (const StoreError& error) {
          std::fprintf(stderr, "%s\n", error.what());
          code = 1;
        }
        // Leaves at once, without returning into the test or running the test program's own exit
        // handling a second time. The store has already closed at the end of the try block.
        std::_Exit(code);
      }
      children.push_back(child);
    }
    close(gate[0]);
    close(gate[1]);
    for (const pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
    auto store = SqliteKeyValueStore::Open(file, &m_Log);
    // The default of -1 tells a missing key from the 0 that the first child stores.
    for (int i = 0; i < kOpeners; ++i) EXPECT_EQ(store->GetInt("Opener" + std::to_string(i), -1), i);
  }
  EXPECT_TRUE(DamagedNames(m_Directory.Path()).empty());
}

struct UnopenableCase {
  const char* name;
  // Sets up the obstacle inside the test's directory and returns the path to open.
  std::function<fs::path(const fs::path& directory)> prepare;  // returns the store file
};

class SqliteUnopenableTest : public SqliteKeyValueStoreTest,
                             public ::testing::WithParamInterface<UnopenableCase> {};

// A path that cannot be opened is no sign of damage: the caller learns of it through the exception
// alone, with no log line and nothing renamed.
TEST_P(SqliteUnopenableTest, ThrowsStoreErrorNamingTheFileAndTouchesNothing) {
  const fs::path file = GetParam().prepare(m_Directory.Path());
  try {
    SqliteKeyValueStore::Open(file, &m_Log);
    FAIL() << "Open did not throw";
  } catch (const StoreError& error) {
    EXPECT_THAT(error.what(), HasSubstr(file.string()));
    EXPECT_EQ(error.File(), file);
  }
  EXPECT_TRUE(m_Log.Captured().empty());
  EXPECT_TRUE(DamagedNames(m_Directory.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SqliteUnopenableTest,
    ::testing::Values(
        UnopenableCase{"DirectoryBlockedByAFile",
                       [](const fs::path& directory) {
                         // A plain file stands where the store's parent directory would have to
                         // be, so the directory cannot be created.
                         WriteFileBytes(directory / "blocker", "a file, not a directory");
                         return directory / "blocker" / kStoreFileName;
                       }},
        UnopenableCase{"FileIsADirectory",
                       [](const fs::path& directory) {
                         fs::create_directory(directory / kStoreFileName);
                         return directory / kStoreFileName;
                       }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SqliteKeyValueStoreTest, FileLockedByAnotherProgramIsNotMistakenForDamage) {
  // With a rollback journal an exclusive lock shuts out readers too; in write-ahead mode the store
  // could still have read the file.
  WriteDatabase(m_File, std::string("PRAGMA journal_mode=DELETE;") + kStoreTable +
                            "INSERT INTO kv VALUES('CoinSystem_key', 900);");
  const std::string original = ReadFileBytes(m_File);
  {
    OtherConnection other(m_File);
    // The insert is rolled back, so the file must end up byte for byte as it was, and the store
    // opens normally once the lock is gone.
    other.Run("BEGIN EXCLUSIVE; INSERT INTO kv VALUES('LevelLoader', 2);");
    EXPECT_THROW(Open(), StoreError);
    other.Run("ROLLBACK");
  }
  EXPECT_TRUE(DamagedNames(m_Directory.Path()).empty());
  EXPECT_EQ(ReadFileBytes(m_File), original);
  EXPECT_EQ(Open()->GetInt("CoinSystem_key"), 900);
}

struct DamageCase {
  const char* name;
  // Leaves an unusable file at the given path; the test reads its bytes afterwards to compare them
  // with the copy moved aside.
  std::function<void(const fs::path& file)> damage;
};

// Fills a buffer with repeatable bytes that are no database: 11, 48, 85 and so on in steps of 37,
// wrapping at 251, so byte 7 is 270 % 251 = 19.
std::string PatternBytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 37 + 11) % 251);
  return bytes;
}

class SqliteDamagedFileTest : public SqliteKeyValueStoreTest,
                              public ::testing::WithParamInterface<DamageCase> {};

TEST_P(SqliteDamagedFileTest, IsMovedAsideIntactAndAFreshStoreStarts) {
  GetParam().damage(m_File);
  const std::string original = ReadFileBytes(m_File);
  // SQLite takes an empty file for a new database, so a case that left no bytes would not test
  // damage at all.
  ASSERT_FALSE(original.empty());

  auto store = Open();
  EXPECT_FALSE(store->HasKey("CoinSystem_key"));
  store->SetInt("CoinSystem_key", 300);

  const std::vector<std::string> damaged = DamagedNames(m_Directory.Path());
  ASSERT_EQ(damaged.size(), 1U);
  // The name is the store's own plus the time to the second, eight digits, a T and six digits.
  EXPECT_TRUE(std::regex_match(damaged[0], std::regex(R"(progress\.db\.damaged-\d{8}T\d{6})")))
      << damaged[0];
  const fs::path aside = m_Directory.Path() / damaged[0];
  EXPECT_EQ(ReadFileBytes(aside), original);

  ASSERT_EQ(m_Log.Captured().size(), 1U);
  EXPECT_THAT(m_Log.Captured()[0], HasSubstr(m_File.string()));
  EXPECT_THAT(m_Log.Captured()[0], HasSubstr(aside.string()));

  store.reset();
  // The replacement is a sound store: it keeps its value and is not itself moved aside at the next
  // start.
  EXPECT_EQ(Open()->GetInt("CoinSystem_key"), 300);
  EXPECT_EQ(DamagedNames(m_Directory.Path()).size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, SqliteDamagedFileTest,
    ::testing::Values(
        DamageCase{"GarbageBytes", [](const fs::path& file) { WriteFileBytes(file, PatternBytes(8192)); }},
        DamageCase{"ShortText", [](const fs::path& file) { WriteFileBytes(file, "not a database\n"); }},
        DamageCase{"Truncated",
                   [](const fs::path& file) {
                     // This journal mode leaves all content in the main file, so cutting that file
                     // really loses data. One transaction around the 2000 inserts spares a commit
                     // for each.
                     std::string sql = std::string("PRAGMA journal_mode=DELETE;") + kStoreTable + "BEGIN;";
                     for (int i = 0; i < 2000; ++i) {
                       sql += "INSERT INTO kv VALUES('GridCellBackUpZurlingCategoryIdx" +
                              std::to_string(i) + "', " + std::to_string(i) + ");";
                     }
                     WriteDatabase(file, sql + "COMMIT;");
                     const std::string bytes = ReadFileBytes(file);
                     // Half a database plus 100 bytes does not end on a page boundary, so the last
                     // page is cut through as well.
                     WriteFileBytes(file, bytes.substr(0, bytes.size() / 2 + 100));
                   }},
        DamageCase{"OtherTables",
                   [](const fs::path& file) {
                     // A healthy database that belongs to something else; the familiar name inside
                     // it must not be read as an entry.
                     WriteDatabase(file, "CREATE TABLE scores(name TEXT, points INTEGER);"
                                         "INSERT INTO scores VALUES('CoinSystem_key', 5);");
                   }},
        DamageCase{"OtherLayoutOfKv",
                   [](const fs::path& file) {
                     // The table has the right name, but its value column holds text.
                     WriteDatabase(file, "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT);"
                                         "INSERT INTO kv VALUES('CoinSystem_key', 'many');");
                   }},
        DamageCase{"ExtraTrigger",
                   [](const fs::path& file) {
                     // The table itself is right, but the trigger would empty it after every
                     // insert, so later saves would be lost.
                     WriteDatabase(file, std::string(kStoreTable) +
                                             "CREATE TRIGGER wipe AFTER INSERT ON kv "
                                             "BEGIN DELETE FROM kv; END;");
                   }},
        DamageCase{"ValueBeyond32Bits",
                   [](const fs::path& file) {
                     // 5000000000 fits SQLite's 64-bit integers but not the int32_t the store
                     // returns, whose largest value is 2147483647.
                     WriteDatabase(file, std::string(kStoreTable) +
                                             "INSERT INTO kv VALUES('CoinSystem_key', 5000000000);");
                   }},
        DamageCase{"TextValue",
                   [](const fs::path& file) {
                     // SQLite's column types are only preferences: text that is no number stays
                     // text even in an INTEGER column.
                     WriteDatabase(file, std::string(kStoreTable) +
                                             "INSERT INTO kv VALUES('CoinSystem_key', 'lots');");
                   }},
        DamageCase{"BlobKey",
                   [](const fs::path& file) {
                     WriteDatabase(file, std::string(kStoreTable) +
                                             "INSERT INTO kv VALUES(x'00ff', 1);");
                   }},
        DamageCase{"OverwrittenPages",
                   [](const fs::path& file) {
                     std::string sql = std::string("PRAGMA journal_mode=DELETE;") + kStoreTable + "BEGIN;";
                     for (int i = 0; i < 2000; ++i) {
                       sql += "INSERT INTO kv VALUES('GridCellBackUpZurlingCategoryIdx" +
                              std::to_string(i) + "', " + std::to_string(i) + ");";
                     }
                     WriteDatabase(file, sql + "COMMIT;");
                     std::string bytes = ReadFileBytes(file);
                     // The first 4096 bytes, with SQLite's header, stay as they were and bytes
                     // 4096 to 12287 are overwritten, so the file still looks like a database from
                     // its start. The size does not change.
                     ASSERT_GT(bytes.size(), 3U * 4096U);
                     bytes.replace(4096, 2 * 4096, PatternBytes(2 * 4096));
                     WriteFileBytes(file, bytes);
                   }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SqliteKeyValueStoreTest, DamagedFileTakesItsJournalAlongUnchanged) {
  {
    // A foreign database whose latest content is still only in its journal.
    OtherConnection other(m_File);
    // Normally the last connection to close copies the write-ahead journal into the main file and
    // deletes it. Switching that off leaves the row in the journal for the test to find.
    sqlite3_db_config(other.Handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    other.Run("PRAGMA journal_mode=WAL; CREATE TABLE scores(name TEXT, points INTEGER);"
              "INSERT INTO scores VALUES('CoinSystem_key', 5);");
  }
  const fs::path journal = fs::path(m_File.string() + "-wal");
  const std::string originalFile = ReadFileBytes(m_File);
  const std::string originalJournal = ReadFileBytes(journal);
  ASSERT_FALSE(originalJournal.empty());

  Open()->SetInt("CoinSystem_key", 300);

  std::vector<std::string> damaged = DamagedNames(m_Directory.Path());
  // A name sorts before the same name with a suffix, so the database comes first and its "-wal"
  // companion after it.
  std::sort(damaged.begin(), damaged.end());
  // At least two, as SQLite's shared-memory file may have been moved along with the database and
  // its journal.
  ASSERT_GE(damaged.size(), 2U);
  const fs::path aside = m_Directory.Path() / damaged[0];
  EXPECT_EQ(ReadFileBytes(aside), originalFile);
  EXPECT_EQ(ReadFileBytes(aside.string() + "-wal"), originalJournal);
  EXPECT_EQ(Open()->GetInt("CoinSystem_key"), 300);
}

TEST_F(SqliteKeyValueStoreTest, RepeatedDamageNeverOverwritesAnEarlierCopy) {
  WriteFileBytes(m_File, "first damaged file");
  Open().reset();
  // Removes the fresh store that the first open left, so that a second damaged file can take its
  // place.
  fs::remove(m_File);
  WriteFileBytes(m_File, "second damaged file");
  Open().reset();
  std::vector<std::string> damaged = DamagedNames(m_Directory.Path());
  // Both copies can be made within the same second, which the time in the name cannot tell apart,
  // so the second needs a name of its own.
  ASSERT_EQ(damaged.size(), 2U);
  std::vector<std::string> contents;
  for (const std::string& name : damaged) contents.push_back(ReadFileBytes(m_Directory.Path() / name));
  EXPECT_THAT(contents, ::testing::UnorderedElementsAre("first damaged file", "second damaged file"));
}

using SqliteKeyValueStoreDeathTest = SqliteKeyValueStoreTest;

TEST_F(SqliteKeyValueStoreDeathTest, WriteSurvivesTheProcessBeingKilled) {
  const fs::path file = m_File;
  // The block runs in a child process. SIGKILL cannot be caught, so no destructor gets to run, and
  // the value is there afterwards only if SetInt had already written it.
  EXPECT_EXIT(
      {
        auto store = SqliteKeyValueStore::Open(file, nullptr);
        store->SetInt("LevelLoader", 7);
        std::raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(Open()->GetInt("LevelLoader"), 7);
}

// Runs in a child process: stores a value, then lets the journal grow no
// further, as on a full disk, and changes the value; then frees the disk and
// makes another change. Exits with 0 when the game went on with the refused
// change in memory and the later change saved both.
[[noreturn]] void ChangeValueOnAFullDisk(const fs::path& file) {
  Logger log;  // echoes to stderr, where the test reads it
  auto store = SqliteKeyValueStore::Open(file, &log);
  store->SetInt("CoinSystem_key", 300);
  // Writing past the file size limit raises this signal, which would end the process. Once
  // ignored, the write fails with an error instead, and the store can handle it.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  const rlim_t unlimited = limit.rlim_cur;
  // The limit is the journal's present size, so the next change, which has to append to it, is
  // refused. Only the soft limit is lowered, so it can be raised again without special rights.
  limit.rlim_cur = static_cast<rlim_t>(fs::file_size(file.string() + "-wal"));
  setrlimit(RLIMIT_FSIZE, &limit);
  store->SetInt("CoinSystem_key", 250);
  if (store->GetInt("CoinSystem_key") != 250 || store->UnsavedChanges() != 1) std::_Exit(1);
  limit.rlim_cur = unlimited;
  setrlimit(RLIMIT_FSIZE, &limit);
  store->SetInt("LevelLoader", 4);
  // Leaves without closing the store, so both values must have been saved by the SetInt above and
  // not by a last attempt at closing.
  std::_Exit(store->UnsavedChanges() == 0 ? 0 : 2);
}

TEST_F(SqliteKeyValueStoreDeathTest, WriteRefusedByAFullDiskIsReportedAndSavedOnceTheDiskTakesIt) {
  // The pattern is matched against the child's stderr and wants the refusal, the store's directory
  // and the key, in that order.
  EXPECT_EXIT(ChangeValueOnAFullDisk(m_File), ::testing::ExitedWithCode(0),
              "cannot save.*" + m_Directory.Path().string() + ".*CoinSystem_key");
  auto store = Open();
  EXPECT_EQ(store->GetInt("CoinSystem_key"), 250);
  EXPECT_EQ(store->GetInt("LevelLoader"), 4);
}

// Runs body in a child process that cannot write files it does not own: as a
// plain user, or, for root (which ignores file permissions), as "nobody".
// Returns the child's exit code.
int RunWithoutWriteAccess(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    // The group is changed first, because after giving up root the process may no longer change
    // it. Code 90 marks a failure here, apart from the codes the body returns.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(90);
    std::_Exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  // 100 stands for a child that did not exit by itself, for example one ended by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST_F(SqliteKeyValueStoreTest, ReadOnlyFileIsReadAndItsChangesWaitUntilItCanBeWritten) {
  Open()->SetInt("CoinSystem_key", 900);
  const std::string original = ReadFileBytes(m_File);
  // The test's child runs as the file's owner, who may make it writable again.
  if (geteuid() == 0) {
    // Only root may give a file away; for a plain user the child already runs as the owner.
    ASSERT_EQ(chown(m_File.c_str(), 65534, 65534), 0);
  }
  fs::permissions(m_File, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(m_Directory.Path(), fs::perms::all);  // the child may add the journal
  const fs::path file = m_File;
  // The checks return numbers because the child's test failures would not reach the parent: 1 to 5
  // name the step that failed, 0 means all passed.
  const int code = RunWithoutWriteAccess([&file, &original] {
    Logger log;
    log.SetEcho(false);
    log.StartCapture();
    auto store = SqliteKeyValueStore::Open(file, &log);
    if (store->GetInt("CoinSystem_key") != 900) return 1;
    store->SetInt("CoinSystem_key", 950);
    if (store->GetInt("CoinSystem_key") != 950 || store->UnsavedChanges() != 1) return 2;
    // One line at open, one for the refused save; the file is untouched.
    if (log.Captured().size() != 2 || log.Captured()[0].find("read-only") == std::string::npos) return 3;
    if (ReadFileBytes(file) != original) return 4;
    // Made writable while the game runs (the file and the journal index that
    // SQLite made beside it with the file's permissions): the next change
    // saves what waited.
    for (const char* suffix : {"", "-shm", "-wal"}) {
      std::error_code ignored;  // a companion may not exist
      fs::permissions(file.string() + suffix, fs::perms::owner_read | fs::perms::owner_write, ignored);
    }
    // This change is saved together with the waiting 950, so nothing is left unsaved, and the
    // parent then finds both in the file.
    store->SetInt("LevelLoader", 1);
    return store->UnsavedChanges() == 0 ? 0 : 5;
  });
  EXPECT_EQ(code, 0);
  auto store = Open();
  EXPECT_EQ(store->GetInt("CoinSystem_key"), 950);
  EXPECT_EQ(store->GetInt("LevelLoader"), 1);
  EXPECT_TRUE(DamagedNames(m_Directory.Path()).empty());
}

TEST_F(SqliteKeyValueStoreTest, UnsoundEntriesAreDroppedAndNamedWhileEverySoundEntryIsKept) {
  // Seven rows, of which three are sound. The others are a text value, a fraction that SQLite
  // keeps as a real number, a number beyond 32 bits and a binary key.
  WriteDatabase(m_File, std::string("PRAGMA journal_mode=DELETE;") + kStoreTable +
                            "INSERT INTO kv VALUES('CoinSystem_key', 4200);"
                            "INSERT INTO kv VALUES('LevelLoader', 7);"
                            "INSERT INTO kv VALUES('GridCellBackUpZurlingCategoryIdx0', 'two');"
                            "INSERT INTO kv VALUES('GridCellBackUpZurling_zurlingIdx0', 1.5);"
                            "INSERT INTO kv VALUES('SESSION', 9000000000);"
                            "INSERT INTO kv VALUES(x'00ff', 1);"
                            "INSERT INTO kv VALUES('Fern23IsLocked', 0);");
  const std::string original = ReadFileBytes(m_File);
  {
    auto store = Open();
    EXPECT_EQ(store->GetInt("CoinSystem_key"), 4200);
    EXPECT_EQ(store->GetInt("LevelLoader"), 7);
    EXPECT_EQ(store->GetInt("Fern23IsLocked", 1), 0);
    EXPECT_FALSE(store->HasKey("GridCellBackUpZurlingCategoryIdx0"));
    EXPECT_FALSE(store->HasKey("GridCellBackUpZurling_zurlingIdx0"));
    EXPECT_FALSE(store->HasKey("SESSION"));
  }
  const std::vector<std::string> damaged = DamagedNames(m_Directory.Path());
  ASSERT_EQ(damaged.size(), 1U);
  const fs::path aside = m_Directory.Path() / damaged[0];
  // The copy moved aside still holds all seven rows, so the dropped ones can be recovered from it.
  EXPECT_EQ(ReadFileBytes(aside), original);
  ASSERT_EQ(m_Log.Captured().size(), 1U);
  const std::string& line = m_Log.Captured()[0];
  // A single log line has to name each dropped entry with what was found in it, the number kept,
  // and both the file and its copy.
  for (const char* named : {"'GridCellBackUpZurlingCategoryIdx0' (the text 'two'",
                            "'GridCellBackUpZurling_zurlingIdx0' (the real number 1.5", "'SESSION' (9000000000",
                            "2 bytes of binary data", "kept the other 3 entries", aside.c_str(), m_File.c_str()}) {
    EXPECT_THAT(line, HasSubstr(named));
  }
  EXPECT_THAT(line, ::testing::Not(HasSubstr("'CoinSystem_key'")));
  // The file now holds the sound entries only: the next start finds nothing to report.
  m_Log.ClearCaptured();
  auto store = Open();
  EXPECT_EQ(store->GetInt("CoinSystem_key"), 4200);
  EXPECT_TRUE(m_Log.Captured().empty());
  EXPECT_EQ(DamagedNames(m_Directory.Path()).size(), 1U);
}

}  // namespace
}  // namespace engine
