/*
 * Packs a navigation tile into a byte string and reads it back. NavBakeInputHash reduces the
 * geometry and settings to one number, which WriteNavBake stores beside the tile's size and
 * checksum. ReadNavBake tests the file in steps that build on one another: length and magic,
 * format, size, checksum, Detour header, counts, and last the input hash. Only then does it copy
 * the tile out.
 */
#include "platform/navigation/NavBakeFile.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace engine {

// Put and Take copy numbers in the machine's own byte order, so the layout holds only on a
// little-endian build.
static_assert(std::endian::native == std::endian::little, "baked navigation files are little-endian");

namespace {

constexpr char kMagic[8] = {'N', 'A', 'V', 'B', 'A', 'K', 'E', '\n'};
// 8 + 4 + 4 + 8 + 8 = 32 bytes; WriteNavBake and ReadNavBake must keep the same fields in the same
// order.
constexpr std::size_t kHeaderSize = sizeof(kMagic) + 4 + 4 + 8 + 8;

constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// Takes the hash so far, so chained calls give the same result as one call over the joined bytes.
uint64_t Fnv(uint64_t hash, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * kFnvPrime;
  return hash;
}

// The count first, so that moving a value from one list to the next changes the hash.
template <class T>
uint64_t FnvList(uint64_t hash, const std::vector<T>& list) {
  static_assert(std::is_trivially_copyable_v<T>);
  const uint64_t count = list.size();
  hash = Fnv(hash, &count, sizeof(count));
  return list.empty() ? hash : Fnv(hash, list.data(), list.size() * sizeof(T));
}

template <class T>
void Put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

// Checks no bounds: the caller makes sure sizeof(T) bytes remain at the offset. Uses memcpy
// because the bytes may not be aligned for T.
template <class T>
T Take(std::string_view file, std::size_t& at) {
  T value;
  std::memcpy(&value, file.data() + at, sizeof(T));
  at += sizeof(T);
  return value;
}

// The size Detour's tile layout gives for the counts in its header; -1 when a count is negative.
long long TileSizeOf(const dtMeshHeader& h) {
  const int counts[] = {h.vertCount, h.polyCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                        h.detailTriCount, h.bvNodeCount, h.offMeshConCount};
  for (const int c : counts)
    if (c < 0) return -1;
  // Rounds up to a multiple of 4, so 5 becomes 8 and 8 stays 8. The products below are taken in
  // long long, since large counts from a file could overflow int.
  const auto align4 = [](long long x) { return (x + 3) & ~3ll; };
  return align4(sizeof(dtMeshHeader)) + align4(12ll * h.vertCount) + align4(static_cast<long long>(sizeof(dtPoly)) * h.polyCount) +
         align4(static_cast<long long>(sizeof(dtLink)) * h.maxLinkCount) +
         align4(static_cast<long long>(sizeof(dtPolyDetail)) * h.detailMeshCount) + align4(12ll * h.detailVertCount) +
         align4(4ll * h.detailTriCount) + align4(static_cast<long long>(sizeof(dtBVNode)) * h.bvNodeCount) +
         align4(static_cast<long long>(sizeof(dtOffMeshConnection)) * h.offMeshConCount);
}

}  // namespace

uint64_t NavBakeInputHash(const NavGeometry& geometry, const NavMeshSettings& settings) {
  // Six floats leave no room for padding, whose bytes could differ between equal settings. An
  // added field changes the size and stops the build here.
  static_assert(sizeof(NavMeshSettings) == 6 * sizeof(float), "hash every setting");
  static_assert(sizeof(NavObstacle) == 6 * sizeof(float), "hash both corners");
  uint64_t hash = Fnv(kFnvOffset, &settings, sizeof(settings));
  hash = FnvList(hash, geometry.vertices);
  hash = FnvList(hash, geometry.indices);
  return FnvList(hash, geometry.obstacles);
}

std::string WriteNavBake(uint64_t inputHash, const NavTileData& tile) {
  if (tile.IsEmpty()) return {};
  const auto size = static_cast<std::size_t>(tile.Size());
  std::string out;
  out.reserve(kHeaderSize + size);
  out.append(kMagic, sizeof(kMagic));
  Put(out, kNavBakeFormat);
  Put(out, static_cast<uint32_t>(size));
  Put(out, inputHash);
  Put(out, Fnv(kFnvOffset, tile.Bytes(), size));
  out.append(reinterpret_cast<const char*>(tile.Bytes()), size);
  return out;
}

NavBakeRead ReadNavBake(std::string_view file, uint64_t inputHash, NavTileData& tile, std::string& whyNot) {
  tile = NavTileData();
  const auto damaged = [&](const std::string& why) {
    whyNot = why;
    return NavBakeRead::kDamaged;
  };
  if (file.size() < kHeaderSize || std::memcmp(file.data(), kMagic, sizeof(kMagic)) != 0)
    return damaged("not a baked navigation file");
  std::size_t at = sizeof(kMagic);
  const auto format = Take<uint32_t>(file, at);
  if (format != kNavBakeFormat)
    return damaged("format " + std::to_string(format) + ", this game reads format " + std::to_string(kNavBakeFormat));
  const auto size = Take<uint32_t>(file, at);
  const auto hash = Take<uint64_t>(file, at);
  const auto checksum = Take<uint64_t>(file, at);
  // A file of 132 bytes must declare a 100-byte tile. This comes before the checksum, which reads
  // as many bytes as declared.
  if (file.size() - kHeaderSize != size)
    return damaged("the tile should be " + std::to_string(size) + " bytes, the file holds " +
                   std::to_string(file.size() - kHeaderSize));
  const char* bytes = file.data() + kHeaderSize;
  if (Fnv(kFnvOffset, bytes, size) != checksum) return damaged("the tile's checksum does not match");
  dtMeshHeader header;
  if (size < sizeof(header)) return damaged("the tile is too short for its header");
  // Copied out, since the bytes inside the file need not be aligned for dtMeshHeader.
  std::memcpy(&header, bytes, sizeof(header));
  if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION)
    return damaged("the tile is not a navigation tile of this game's version");
  if (TileSizeOf(header) != static_cast<long long>(size)) return damaged("the tile's counts do not fit its size");
  // Tested after the damage checks, so that kStale is given only for a file that passed them.
  if (hash != inputHash) {
    whyNot = "baked from other geometry or settings than the scene has now";
    return NavBakeRead::kStale;
  }
  // Uses Detour's allocator, because NavMesh::FromTile hands the tile over with DT_TILE_FREE_DATA
  // and Detour then frees it itself.
  auto* copy = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
  if (copy == nullptr) return damaged("out of memory for the tile");
  std::memcpy(copy, bytes, size);
  tile = NavTileData(copy, static_cast<int>(size));
  whyNot.clear();
  return NavBakeRead::kUsable;
}

}  // namespace engine
