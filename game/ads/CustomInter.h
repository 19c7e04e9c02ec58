#pragma once
// The promo panel with fixed links: each control passes its own link ("@key": a settings link).
#include <string>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class CustomInter final : public Behaviour {
  R20_COMPONENT(CustomInter)
 public:
  void OpenURL(std::string str);
  void CloseAd(ObjectRef obj);
};

}  // namespace r20
