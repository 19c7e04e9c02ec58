#pragma once
// The lock-image remover of the level list: raises "UnlockStatus" to the last completed level
// ("Unlock") when that is higher, then hides the locks of every level up to the one after it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class unlock final : public Behaviour {
  R20_COMPONENT(unlock)
 public:
  std::vector<ObjectRef> Locks;  // entry n: the lock of level n + 1

  void on_create() override;
};

}  // namespace r20
