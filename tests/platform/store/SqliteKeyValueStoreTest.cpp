#include "platform/store/SqliteKeyValueStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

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

constexpr const char* kStoreTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;";

// A connection of its own, as another program holding the file would have.
class OtherConnection {
 public:
  explicit OtherConnection(const fs::path& file) {
    if (sqlite3_open(file.c_str(), &m_Db) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(m_Db);
  }
  ~OtherConnection() { sqlite3_close(m_Db); }
  OtherConnection(const OtherConnection&) = delete;
  OtherConnection& operator=(const OtherConnection&) = delete;

  void Run(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_Db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << error;
      sqlite3_free(error);
    }
  }
  sqlite3* Handle() const { return m_Db; }

 private:
  sqlite3* m_Db = nullptr;
};

void WriteDatabase(const fs::path& file, const std::string& sql) { OtherConnection(file).Run(sql); }

// Names in the directory that were set aside as damaged.
std::vector<std::string> DamagedNames(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".damaged-") != std::string::npos) names.push_back(name);
  }
  return names;
}

class SqliteKeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Log.SetEcho(false);
    m_Log.StartCapture();
  }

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
  EXPECT_EQ(store->GetInt("Fern23IsLocked", 1), 0);
  EXPECT_FALSE(store->HasKey("LevelLoader"));
  EXPECT_EQ(store->File(), m_File);
  EXPECT_TRUE(m_Log.Captured().empty());
  EXPECT_TRUE(DamagedNames(m_Directory.Path()).empty());
}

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
  SqliteKeyValueStore::Open(file, &m_Log)->SetInt("SESSION", 0);
  EXPECT_TRUE(SqliteKeyValueStore::Open(file, &m_Log)->HasKey("SESSION"));
}

TEST_F(SqliteKeyValueStoreTest, RelativePathThatLooksLikeAUriIsAPlainFileName) {
  struct RestoreWorkingDirectory {
    fs::path previous = fs::current_path();
    ~RestoreWorkingDirectory() { fs::current_path(previous); }
  } restoreWorkingDirectory;
  fs::current_path(m_Directory.Path());
  auto store = SqliteKeyValueStore::Open("file:progress.db?mode=memory", &m_Log);
  store->SetInt("SESSION", 1);
  EXPECT_EQ(store->File(), m_Directory.Path() / "file:progress.db?mode=memory");
  EXPECT_TRUE(fs::exists(m_Directory.Path() / "file:progress.db?mode=memory"));
}

TEST_F(SqliteKeyValueStoreTest, FailedWriteThrowsNamingFileAndKeyAndKeepsTheOldValue) {
  auto store = Open();
  store->SetInt("CoinSystem_key", 300);
  store->SetInt("TutorialsMerge", 69);
  {
    OtherConnection other(m_File);
    other.Run("BEGIN IMMEDIATE");  // holds the write lock, as a stuck program would
    try {
      store->SetInt("CoinSystem_key", 250);
      ADD_FAILURE() << "SetInt did not throw";
    } catch (const StoreError& error) {
      EXPECT_THAT(error.what(), HasSubstr(m_File.string()));
      EXPECT_THAT(error.what(), HasSubstr("CoinSystem_key"));
      EXPECT_EQ(error.File(), m_File);
    }
    EXPECT_THROW(store->DeleteKey("TutorialsMerge"), StoreError);
    EXPECT_EQ(store->GetInt("CoinSystem_key"), 300);
    EXPECT_TRUE(store->HasKey("TutorialsMerge"));
    other.Run("ROLLBACK");
  }
  store->SetInt("CoinSystem_key", 250);
  EXPECT_EQ(Open()->GetInt("CoinSystem_key"), 250);
}

struct UnopenableCase {
  const char* name;
  std::function<fs::path(const fs::path& directory)> prepare;  // returns the store file
};

class SqliteUnopenableTest : public SqliteKeyValueStoreTest,
                             public ::testing::WithParamInterface<UnopenableCase> {};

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
  WriteDatabase(m_File, std::string("PRAGMA journal_mode=DELETE;") + kStoreTable +
                            "INSERT INTO kv VALUES('CoinSystem_key', 900);");
  const std::string original = ReadFileBytes(m_File);
  {
    OtherConnection other(m_File);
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
  std::function<void(const fs::path& file)> damage;
};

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
  ASSERT_FALSE(original.empty());

  auto store = Open();
  EXPECT_FALSE(store->HasKey("CoinSystem_key"));
  store->SetInt("CoinSystem_key", 300);

  const std::vector<std::string> damaged = DamagedNames(m_Directory.Path());
  ASSERT_EQ(damaged.size(), 1U);
  EXPECT_TRUE(std::regex_match(damaged[0], std::regex(R"(progress\.db\.damaged-\d{8}T\d{6})")))
      << damaged[0];
  const fs::path aside = m_Directory.Path() / damaged[0];
  EXPECT_EQ(ReadFileBytes(aside), original);

  ASSERT_EQ(m_Log.Captured().size(), 1U);
  EXPECT_THAT(m_Log.Captured()[0], HasSubstr(m_File.string()));
  EXPECT_THAT(m_Log.Captured()[0], HasSubstr(aside.string()));

  store.reset();
  EXPECT_EQ(Open()->GetInt("CoinSystem_key"), 300);
  EXPECT_EQ(DamagedNames(m_Directory.Path()).size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, SqliteDamagedFileTest,
    ::testing::Values(
        DamageCase{"GarbageBytes", [](const fs::path& file) { WriteFileBytes(file, PatternBytes(8192)); }},
        DamageCase{"ShortText", [](const fs::path& file) { WriteFileBytes(file, "not a database\n"); }},
        DamageCase{"OtherTables",
                   [](const fs::path& file) {
                     WriteDatabase(file, "CREATE TABLE scores(name TEXT, points INTEGER);"
                                         "INSERT INTO scores VALUES('CoinSystem_key', 5);");
                   }},
        DamageCase{"OtherLayoutOfKv",
                   [](const fs::path& file) {
                     WriteDatabase(file, "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT);"
                                         "INSERT INTO kv VALUES('CoinSystem_key', 'many');");
                   }},
        DamageCase{"ExtraTrigger",
                   [](const fs::path& file) {
                     WriteDatabase(file, std::string(kStoreTable) +
                                             "CREATE TRIGGER wipe AFTER INSERT ON kv "
                                             "BEGIN DELETE FROM kv; END;");
                   }},
        DamageCase{"ValueBeyond32Bits",
                   [](const fs::path& file) {
                     WriteDatabase(file, std::string(kStoreTable) +
                                             "INSERT INTO kv VALUES('CoinSystem_key', 5000000000);");
                   }},
        DamageCase{"TextValue",
                   [](const fs::path& file) {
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
                     ASSERT_GT(bytes.size(), 3U * 4096U);
                     bytes.replace(4096, 2 * 4096, PatternBytes(2 * 4096));
                     WriteFileBytes(file, bytes);
                   }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SqliteKeyValueStoreTest, DamagedFileTakesItsJournalAlongUnchanged) {
  {
    // A foreign database whose latest content is still only in its journal.
    OtherConnection other(m_File);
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
  std::sort(damaged.begin(), damaged.end());
  ASSERT_GE(damaged.size(), 2U);
  const fs::path aside = m_Directory.Path() / damaged[0];
  EXPECT_EQ(ReadFileBytes(aside), originalFile);
  EXPECT_EQ(ReadFileBytes(aside.string() + "-wal"), originalJournal);
  EXPECT_EQ(Open()->GetInt("CoinSystem_key"), 300);
}

TEST_F(SqliteKeyValueStoreTest, RepeatedDamageNeverOverwritesAnEarlierCopy) {
  WriteFileBytes(m_File, "first damaged file");
  Open().reset();
  fs::remove(m_File);
  WriteFileBytes(m_File, "second damaged file");
  Open().reset();
  std::vector<std::string> damaged = DamagedNames(m_Directory.Path());
  ASSERT_EQ(damaged.size(), 2U);
  std::vector<std::string> contents;
  for (const std::string& name : damaged) contents.push_back(ReadFileBytes(m_Directory.Path() / name));
  EXPECT_THAT(contents, ::testing::UnorderedElementsAre("first damaged file", "second damaged file"));
}

using SqliteKeyValueStoreDeathTest = SqliteKeyValueStoreTest;

TEST_F(SqliteKeyValueStoreDeathTest, WriteSurvivesTheProcessBeingKilled) {
  const fs::path file = m_File;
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
// further, as on a full disk, and tries to change the value. Exits with 0
// when the change threw StoreError and the old value stayed.
[[noreturn]] void ChangeValueOnAFullDisk(const fs::path& file) {
  auto store = SqliteKeyValueStore::Open(file, nullptr);
  store->SetInt("CoinSystem_key", 300);
  std::signal(SIGXFSZ, SIG_IGN);
  const auto journalSize = static_cast<rlim_t>(fs::file_size(file.string() + "-wal"));
  const rlimit limit{journalSize, journalSize};
  setrlimit(RLIMIT_FSIZE, &limit);
  try {
    store->SetInt("CoinSystem_key", 250);
  } catch (const StoreError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    std::_Exit(store->GetInt("CoinSystem_key") == 300 ? 0 : 1);
  }
  std::_Exit(2);
}

TEST_F(SqliteKeyValueStoreDeathTest, WriteRefusedByTheDiskThrowsNamingTheFile) {
  EXPECT_EXIT(ChangeValueOnAFullDisk(m_File), ::testing::ExitedWithCode(0),
              m_Directory.Path().string() + ".*CoinSystem_key");
  EXPECT_EQ(Open()->GetInt("CoinSystem_key"), 300);
}

}  // namespace
}  // namespace engine
