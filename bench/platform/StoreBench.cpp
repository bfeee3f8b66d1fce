#include <benchmark/benchmark.h>
#include <stdlib.h>  // mkdtemp

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/DataDirectory.h"
#include "platform/store/SqliteKeyValueStore.h"

namespace engine {
namespace {

// A store in a fresh temporary directory, removed afterwards.
class ScratchStore {
 public:
  ScratchStore() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zurlings-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
    m_Directory = pattern;
    m_Store = SqliteKeyValueStore::Open(m_Directory / kStoreFileName, nullptr);
  }
  ~ScratchStore() {
    m_Store.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_Directory, ignored);
  }
  ScratchStore(const ScratchStore&) = delete;
  ScratchStore& operator=(const ScratchStore&) = delete;

  SqliteKeyValueStore& Store() { return *m_Store; }
  const std::filesystem::path& File() const { return m_Store->File(); }

 private:
  std::filesystem::path m_Directory;
  std::unique_ptr<SqliteKeyValueStore> m_Store;
};

// A board backup's worth of keys, as the game keeps them.
void FillBoard(KeyValueStore& store, int cells) {
  for (int cell = 0; cell < cells; ++cell) {
    store.SetInt("GridCellBackUpZurlingCategoryIdx" + std::to_string(cell), cell % 4);
    store.SetInt("GridCellBackUpZurling_zurlingIdx" + std::to_string(cell), cell % 3);
  }
}

// One committed write to disk per call (the value changes every time).
void BM_SqliteStoreSetInt(benchmark::State& state) {
  ScratchStore scratch;
  FillBoard(scratch.Store(), 20);
  int32_t coins = 0;
  for (auto _ : state) scratch.Store().SetInt("CoinSystem_key", ++coins);
}
BENCHMARK(BM_SqliteStoreSetInt);

// A write that alternates between adding and removing a key.
void BM_SqliteStoreSetIntThenDeleteKey(benchmark::State& state) {
  ScratchStore scratch;
  FillBoard(scratch.Store(), 20);
  for (auto _ : state) {
    scratch.Store().SetInt("GridCellBackUpZurlingCategoryIdx20", 1);
    scratch.Store().DeleteKey("GridCellBackUpZurlingCategoryIdx20");
  }
}
BENCHMARK(BM_SqliteStoreSetIntThenDeleteKey);

void BM_SqliteStoreGetInt(benchmark::State& state) {
  ScratchStore scratch;
  FillBoard(scratch.Store(), 20);
  scratch.Store().SetInt("CoinSystem_key", 450);
  for (auto _ : state) benchmark::DoNotOptimize(scratch.Store().GetInt("CoinSystem_key", 300));
}
BENCHMARK(BM_SqliteStoreGetInt);

// Opening at start-up: integrity check and loading every row.
void BM_SqliteStoreOpen(benchmark::State& state) {
  ScratchStore scratch;
  FillBoard(scratch.Store(), static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(SqliteKeyValueStore::Open(scratch.File(), nullptr));
}
BENCHMARK(BM_SqliteStoreOpen)->Arg(20)->Arg(1000);

}  // namespace
}  // namespace engine
