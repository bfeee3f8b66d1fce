/*
 * The anonymous namespace keeps the concrete class local, so callers reach it only through
 * Updater.
 */
#include "bench/platform/BareUpdater.h"

namespace bare {

namespace {

class Spinner final : public Updater {
 public:
  void Update() override { angle += speed; }
  float speed = 1.0f;
  float angle = 0.0f;
};

}  // namespace

std::unique_ptr<Updater> MakeSpinner() { return std::make_unique<Spinner>(); }

}  // namespace bare
