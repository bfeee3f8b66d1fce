// Fuzzes the progress store's reads: the bytes are a progress file as found on the
// device; opening it and reading every entry must never crash or throw anything but
// a StoreError, whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "ScratchFolder.h"
#include "platform/Logger.h"
#include "platform/store/SqliteKeyValueStore.h"
#include "platform/store/StoreError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const zurlings::fuzz::ScratchFolder folder("zurlings-fuzz-store");
  // Each input starts from an empty folder: nothing the store wrote beside the file stays.
  const fs::path dir = folder.Path();
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "progress.db";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::Logger log;
  log.SetEcho(false);
  try {
    auto store = engine::SqliteKeyValueStore::Open(file, &log);
    for (const char* key : {"CoinSystem_key", "LevelLoader", "SESSION", "TutorialsGameplay"})
      (void)store->GetInt(key, 0);
  } catch (const engine::StoreError&) {
  }
  return 0;
}
