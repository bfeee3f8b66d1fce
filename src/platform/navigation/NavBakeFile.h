#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMeshSettings.h"
#include "platform/navigation/NavTileBuilder.h"

namespace engine {

// A navigation mesh baked ahead of play and shipped with the content, so that a
// level does not bake it again at start-up. The file holds the tile BuildNavTile
// made and the hash of the exact input it was made from (NavBakeInputHash); a
// reader uses the tile only for that same input. Layout (little-endian):
//   8 bytes  "NAVBAKE\n"
//   u32      format version (kNavBakeFormat)
//   u32      tile size in bytes
//   u64      input hash
//   u64      tile checksum (64-bit FNV-1a over the tile bytes)
//   tile bytes
inline constexpr uint32_t kNavBakeFormat = 1;

// A 64-bit FNV-1a hash of the settings and of every vertex, index and obstacle,
// bit for bit (the same bits that make NavMeshCache reuse a bake).
uint64_t NavBakeInputHash(const NavGeometry& geometry, const NavMeshSettings& settings);

// The file's bytes for a tile baked from input with that hash; empty for an empty tile.
std::string WriteNavBake(uint64_t inputHash, const NavTileData& tile);

// What reading a baked file found.
enum class NavBakeRead {
  kUsable,   // the tile is the bake of this input
  kStale,    // a sound file, baked from other geometry or settings
  kDamaged,  // not a baked file of this format, cut short or altered
};

// Checks the file against the input's hash and, when usable, puts a copy of its
// tile (Detour's own memory, ready for NavMesh::FromTile) in tile. Otherwise tile
// is left empty and whyNot says what is wrong. Every size and count is checked
// before the tile is handed on, so a damaged file never reaches Detour.
NavBakeRead ReadNavBake(std::string_view file, uint64_t inputHash, NavTileData& tile, std::string& whyNot);

}  // namespace engine
