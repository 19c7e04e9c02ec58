#include "packages/register_packages.h"

#include "engine/core/registry.h"

namespace r20 {

void register_package_types(Registry& r) {
  (void)r;
}

}  // namespace r20
