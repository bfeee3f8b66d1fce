#pragma once

// The bare anchor of the frame benchmarks: objects with one virtual Update each.
// The implementation lives in BareUpdater.cpp so that the calling loop cannot see
// through the call and turn it into inlined code, just as an engine never sees the
// game's classes when it calls them.

#include <memory>

namespace bare {

class Updater {
 public:
  virtual ~Updater() = default;
  virtual void Update() = 0;
};

// A separately allocated object whose Update does angle += speed (two floats of its own).
std::unique_ptr<Updater> MakeSpinner();

}  // namespace bare
