/*
 * Runs one set of tests against both the in-memory store and the SQLite store, so that either can
 * stand behind the KeyValueStore interface. For each test the fixture makes a factory, and the
 * factory makes an empty store that the test reaches only through the base class. The tests pin
 * down defaults for absent keys, exact values, replacement, deletion and the exact comparison of
 * keys.
 */
#include "platform/store/KeyValueStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/DataDirectory.h"
#include "platform/TempDirectory.h"
#include "platform/store/MemoryKeyValueStore.h"
#include "platform/store/SqliteKeyValueStore.h"

namespace engine {
namespace {

struct MemoryStoreFactory {
  std::unique_ptr<KeyValueStore> Make() { return std::make_unique<MemoryKeyValueStore>(); }
};

struct SqliteStoreFactory {
  // The database file lives in this directory, so the factory has to outlast the store it made.
  TempDirectory directory;
  std::unique_ptr<KeyValueStore> Make() {
    return SqliteKeyValueStore::Open(directory.Path() / kStoreFileName, nullptr);
  }
};

// Gives the typed suites readable names in place of numbers; a further store kind would need a
// branch of its own here, or it would be called Sqlite too.
struct StoreKindName {
  template <typename Factory>
  static std::string GetName(int) {
    return std::is_same_v<Factory, MemoryStoreFactory> ? "Memory" : "Sqlite";
  }
};

// Every store kind must behave the same through the interface the game uses.
template <typename Factory>
class KeyValueStoreTest : public ::testing::Test {
 protected:
  // Declared before the store: members are built in this order and destroyed in reverse, so the
  // store closes before its factory and directory go.
  Factory m_Factory;
  std::unique_ptr<KeyValueStore> m_Store = m_Factory.Make();
};

using StoreKinds = ::testing::Types<MemoryStoreFactory, SqliteStoreFactory>;
TYPED_TEST_SUITE(KeyValueStoreTest, StoreKinds, StoreKindName);

TYPED_TEST(KeyValueStoreTest, AbsentKeyIsMissingAndReadsAsTheDefault) {
  KeyValueStore& store = *this->m_Store;
  EXPECT_FALSE(store.HasKey("CoinSystem_key"));
  EXPECT_EQ(store.GetInt("CoinSystem_key"), 0);
  EXPECT_EQ(store.GetInt("CoinSystem_key", 300), 300);
  EXPECT_EQ(store.GetInt("CoinSystem_key", -1), -1);
}

// All values are written before any is read, so a write that disturbed another key would show. The
// default 12345 is none of the stored values, so it cannot pass for one; a stored 0 must win over
// it as well.
TYPED_TEST(KeyValueStoreTest, StoredValuesReadBackExactlyWhateverTheDefault) {
  KeyValueStore& store = *this->m_Store;
  const std::vector<int32_t> values = {0, 1, -1, 69, 300, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()};
  for (std::size_t i = 0; i < values.size(); ++i) {
    store.SetInt("Value" + std::to_string(i), values[i]);
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string key = "Value" + std::to_string(i);
    EXPECT_TRUE(store.HasKey(key)) << key;
    EXPECT_EQ(store.GetInt(key), values[i]) << key;
    EXPECT_EQ(store.GetInt(key, 12345), values[i]) << key;
  }
}

// The value goes up and then down, with an equal write between, so neither keeping the first value
// nor keeping the largest would pass.
TYPED_TEST(KeyValueStoreTest, SettingAgainReplacesTheValue) {
  KeyValueStore& store = *this->m_Store;
  store.SetInt("LevelLoader", 4);
  store.SetInt("LevelLoader", 5);
  EXPECT_EQ(store.GetInt("LevelLoader"), 5);
  store.SetInt("LevelLoader", 5);
  store.SetInt("LevelLoader", 4);
  EXPECT_EQ(store.GetInt("LevelLoader"), 4);
}

TYPED_TEST(KeyValueStoreTest, DeleteRemovesOnlyThatKey) {
  KeyValueStore& store = *this->m_Store;
  store.SetInt("GridCellBackUpZurlingCategoryIdx0", 2);
  store.SetInt("GridCellBackUpZurling_zurlingIdx0", 1);
  store.DeleteKey("GridCellBackUpZurlingCategoryIdx0");
  EXPECT_FALSE(store.HasKey("GridCellBackUpZurlingCategoryIdx0"));
  EXPECT_EQ(store.GetInt("GridCellBackUpZurlingCategoryIdx0", -1), -1);
  EXPECT_EQ(store.GetInt("GridCellBackUpZurling_zurlingIdx0", -1), 1);
  // A deleted key can be set again like a new one.
  store.SetInt("GridCellBackUpZurlingCategoryIdx0", 3);
  EXPECT_EQ(store.GetInt("GridCellBackUpZurlingCategoryIdx0"), 3);
}

TYPED_TEST(KeyValueStoreTest, DeletingAnAbsentKeyChangesNothing) {
  KeyValueStore& store = *this->m_Store;
  store.SetInt("TutorialsMerge", 69);
  store.DeleteKey("TutorialsGameplay");
  store.DeleteKey("TutorialsGameplay");
  EXPECT_FALSE(store.HasKey("TutorialsGameplay"));
  EXPECT_EQ(store.GetInt("TutorialsMerge"), 69);
}

TYPED_TEST(KeyValueStoreTest, KeysAreComparedByteForByte) {
  KeyValueStore& store = *this->m_Store;
  // Near-identical keys, and keys that would break SQL if they were spliced into it.
  const std::vector<std::string_view> keys = {
      std::string_view{},  // the empty key, given without storage
      " ",
      "Fern23IsLocked",
      "fern23IsLocked",
      "Fern23IsLocked ",
      "Fern2IsLocked3",
      "GridCellBackUpZurlingCategoryIdx1",
      "GridCellBackUpZurlingCategoryIdx10",
      "'; DROP TABLE kv; --",
      "key\"with'quotes?and ?1 placeholders",
      "\xd0\x9a\xd0\xbb\xd1\x8e\xd1\x87",  // UTF-8 text
      std::string_view("nul\0inside", 10),
  };
  // Each key gets its own number, from 100 up, so two keys treated as one would leave the earlier
  // with the wrong value, and a missing key would read as 0.
  for (std::size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<int32_t>(i) + 100);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_TRUE(store.HasKey(keys[i])) << "key #" << i;
    EXPECT_EQ(store.GetInt(keys[i]), static_cast<int32_t>(i) + 100) << "key #" << i;
  }
  // An empty literal and a view without storage are the same key, the first in the list, hence
  // 100.
  EXPECT_EQ(store.GetInt(""), 100);
  // Would be found if a key were cut at its first zero byte.
  EXPECT_FALSE(store.HasKey("nul"));
  EXPECT_FALSE(store.HasKey("FERN23ISLOCKED"));
}

TYPED_TEST(KeyValueStoreTest, KeyIsExactlyTheCharactersOfTheView) {
  KeyValueStore& store = *this->m_Store;
  const std::string text = "GridCellBackUpZurlingCategoryIdx12";
  // The character after the view is the '2' of the full text, so code that read on to the
  // terminator would store "...Idx12" instead.
  const std::string_view firstCell(text.data(), text.size() - 1);  // "...Idx1", not terminated
  store.SetInt(firstCell, 7);
  EXPECT_TRUE(store.HasKey("GridCellBackUpZurlingCategoryIdx1"));
  EXPECT_FALSE(store.HasKey(text));
  store.DeleteKey(firstCell);
  EXPECT_FALSE(store.HasKey("GridCellBackUpZurlingCategoryIdx1"));
}

}  // namespace
}  // namespace engine
