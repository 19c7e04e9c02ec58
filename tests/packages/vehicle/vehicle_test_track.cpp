/*
 * Parses each vehicle prefab, drops components of unregistered types from its whole object tree,
 * and passes the cut text with a temporary folder to overlay_assets; launches share that folder's
 * path.
 */
#include "tests/packages/vehicle/vehicle_test_track.h"

#include <filesystem>
#include <map>
#include <stdexcept>

#include "engine/core/json_file.h"
#include "engine/core/registry.h"
#include "tests/helpers/run_route20.h"

namespace r20::test {

LaunchSetup track_launch() {
  struct Folder {
    std::filesystem::path dir = temp_dir("track-assets");
    Folder() {
      const Registry& types = layer_registry();
      // Receives itself as self so that it can recurse into children.
      auto strip = [&](auto& self, nlohmann::json& o) -> void {
        // erase returns the next element, so the iterator steps on only past a kept component.
        if (auto cs = o.find("components"); cs != o.end())
          for (auto c = cs->begin(); c != cs->end();)
            c = types.find(c->value("type", "")) ? c + 1 : cs->erase(c);
        if (auto ch = o.find("children"); ch != o.end())
          for (auto& c : *ch) self(self, c);
      };
      std::map<std::string, std::string> cut;
      for (const auto& e : std::filesystem::directory_iterator(real_assets() / "prefabs" / "vehicles")) {
        nlohmann::json root;
        JsonFileError err;
        if (!read_json_file(e.path(), root, err))
          throw std::runtime_error(e.path().string() + err.path + ": expected " + err.expected);
        strip(strip, root);
        cut["prefabs/vehicles/" + e.path().filename().string()] = root.dump(1);
      }
      overlay_assets(dir, cut);
    }
    ~Folder() { std::filesystem::remove_all(dir); }
  };
  // If the constructor throws, the static stays unset and the next call builds it again.
  static const Folder folder;
  LaunchSetup s;
  s.assets = folder.dir;
  return s;
}

}  // namespace r20::test
