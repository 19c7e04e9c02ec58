/*
 * Steps a saved position through the picture list on every opening and resolves the matching link
 * at that moment, so OpenURL opens the link of the picture on show.
 */
#include "game/ads/ChangeAds.h"

#include "engine/core/registry.h"
#include "engine/core/wired.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/widgets.h"
#include "game/shell/links.h"
#include "game/shell/shared_state.h"

namespace r20 {

void ChangeAds::on_enable() {
  Prefs& prefs = world().prefs();
  const int pictures = static_cast<int>(AdImg.size());
  // A position past the last picture (or a damaged negative one) starts the round again.
  if (prefs.get_int(keys::Ad) > pictures - 1 || prefs.get_int(keys::Ad) < 0) prefs.set_int(keys::Ad, 0);
  // With three pictures and a saved 2, picture 2 is shown and 3 is saved; the next opening finds 3
  // > 2 and starts again at 0. An empty list skips the block below and saves 0.
  const int ad = prefs.get_int(keys::Ad);
  if (ad < pictures) {
    if (auto* image = object().get_component<Image>()) image->picture = AdImg[ad];
    // Url may be shorter than AdImg; a picture without an entry gets an empty link.
    currentUrl = ad < static_cast<int>(Url.size()) ? resolve_link(world(), Url[ad]) : std::string();
  }
  prefs.set_int(keys::Ad, ad < pictures ? ad + 1 : 0);
}

void ChangeAds::OpenURL() { world().open_link(currentUrl); }

void ChangeAds::CloseAd(ObjectRef obj) {
  set_active(obj, false);
}

void ChangeAds::reflect(TypeBuilder<ChangeAds>& t) {
  t.field("AdImg", &ChangeAds::AdImg)
      .field("Url", &ChangeAds::Url)
      .field("currentUrl", &ChangeAds::currentUrl)
      .op("OpenURL", &ChangeAds::OpenURL)
      .op("CloseAd", &ChangeAds::CloseAd);
}

}  // namespace r20
