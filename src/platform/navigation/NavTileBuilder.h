#pragma once

#include <string>

#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMeshSettings.h"

namespace engine {

// A packed Detour tile (made by dtCreateNavMeshData). Owns the bytes until
// Release() hands them to a dtNavMesh; frees them otherwise. Move-only.
class NavTileData {
 public:
  NavTileData() = default;
  NavTileData(unsigned char* bytes, int size) : m_Bytes(bytes), m_Size(size) {}
  NavTileData(NavTileData&& other) noexcept;
  NavTileData& operator=(NavTileData&& other) noexcept;
  NavTileData(const NavTileData&) = delete;
  NavTileData& operator=(const NavTileData&) = delete;
  ~NavTileData();

  bool IsEmpty() const { return m_Bytes == nullptr; }
  unsigned char* Bytes() const { return m_Bytes; }
  int Size() const { return m_Size; }

  // A copy of the bytes in memory of its own (Detour patches a tile it is given,
  // so a tile kept for later is handed out as a copy). Empty for an empty tile.
  NavTileData Copy() const;

  // Gives up ownership; the caller must free the bytes with dtFree (or let Detour do it).
  unsigned char* Release();

 private:
  unsigned char* m_Bytes = nullptr;
  int m_Size = 0;
};

// Runs the whole Recast pipeline over the geometry and packs one Detour tile.
// Returns an empty tile and sets whyEmpty to a message naming the cause when the
// input is unusable or nothing walkable remains. Blocking; allocates freely.
NavTileData BuildNavTile(const NavGeometry& geometry, const NavMeshSettings& settings,
                         std::string& whyEmpty);

}  // namespace engine
