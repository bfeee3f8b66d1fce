#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AssetLoader;
}

namespace zurlings {

struct Catalogue;

// Checks the game's catalogue against the rules the game relies on: every Zurling
// template sits at the category and generation its card names, category 1 has the
// two generations the merge tutorial needs, the collection's three lists are
// non-empty and of equal length, every skin and boss-duel entry is a trainer or
// Zurling template with its catalogue entry, and no two cards share a lock key.
// Returns one line per fault, naming the file and the entry; empty when sound.
// The game still runs with such content: these are warnings.

// The content under assets: the catalogue at Catalogue::kResourcePath and every
// ZurlingData and PlayerData asset under data/ (cards outside the catalogue share
// the lock keys too). A file that cannot be read is reported as a line as well.
std::vector<std::string> CheckCatalogue(engine::AssetLoader& assets);
// One loaded catalogue; source names it in the lines.
std::vector<std::string> CheckCatalogue(const Catalogue& catalogue, std::string_view source);

}  // namespace zurlings
