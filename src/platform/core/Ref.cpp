#include "platform/core/Ref.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

void FollowedDeadRef() {
  // A null dereference would crash anyway; this one says why.
  std::fputs("engine: followed a Ref whose target is destroyed or was never set\n", stderr);
  std::abort();
}

}  // namespace engine::detail
