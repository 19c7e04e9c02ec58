#pragma once
// The rotating promo panel: each time the panel opens it shows the next promo picture (the
// position "Ad" is saved, so it carries over restarts) and OpenURL opens that picture's link.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

struct Texture;

class ChangeAds final : public Behaviour {
  R20_COMPONENT(ChangeAds)
 public:
  std::vector<Texture*> AdImg;
  std::vector<std::string> Url;  // entry i is the link of picture i ("@key": a settings link)

  void on_enable() override;
  void OpenURL();
  void CloseAd(ObjectRef obj);

 private:
  std::string currentUrl;
};

}  // namespace r20
