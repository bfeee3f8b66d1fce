/*
 * Searches depth first along template links for a way back to the start, keeping the current path
 * in chain and dropping a step when it leads nowhere.
 */
#include "platform/content/TemplateCycles.h"

#include <unordered_set>

#include "platform/content/AssetLoader.h"
#include "platform/content/Template.h"

namespace engine {

namespace {

struct Search {
  AssetLoader& assets;
  const std::string& start;
  std::unordered_set<std::string> seen;
  std::vector<std::string> chain;

  // True when from reaches start; chain then holds the steps from from onwards.
  bool Reaches(const Template& from) {
    for (const TemplateLink& link : from.Links()) {
      chain.push_back(from.Path() + " (" + link.object + ", " + link.field + ")");
      if (link.target == start) return true;
      // A template is entered at most once, which ends the search on loops that miss start; start
      // itself is matched above, before this test.
      if (seen.insert(link.target).second) {
        const TemplateRef next = assets.TryLoadTemplate(link.target);
        if (next && next.Get()->IsReady() && Reaches(*next.Get())) return true;
      }
      chain.pop_back();
    }
    return false;
  }
};

}  // namespace

std::vector<std::string> FindSelfSpawnChain(AssetLoader& assets, const Template& start) {
  Search search{assets, start.Path(), {start.Path()}, {}};
  if (!search.Reaches(start)) return {};
  search.chain.push_back(start.Path());
  return search.chain;
}

}  // namespace engine
