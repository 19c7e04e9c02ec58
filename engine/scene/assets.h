#pragma once
// Named assets shared by every scene of a launch: textures, materials, meshes, sound clips and
// prefabs, listed in assets/assets.json. Materials are shared: recolouring one changes every
// renderer that uses it (a renderer that is painted on its own gets a private copy instead).
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_backend.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"

namespace r20 {

struct Texture {
  std::string name;
  std::string path;        // absolute path of a PNG, or empty for a plain colour
  Color color{1.0f};       // the colour of a plain texture
  std::shared_ptr<void> gpu;  // the renderer's upload
};

// The kind of surface a material shades as, beyond its colour ("surface" in assets.json). A sky
// material is never drawn as a mesh: the renderer paints the sky behind everything instead.
enum class Surface : std::uint8_t { plain, road, grass, water, fire, mud, verge, slowmo, sky };

struct Material {
  std::string name;
  Color color{1.0f};
  Texture* texture = nullptr;
  bool unlit = false;
  Surface surface = Surface::plain;
  // false for the ground under everything: what its shadow could darken lies under it, out of
  // sight, and drawing it into the sun's shadow map would cost as much as all the rest.
  bool casts_shadow = true;
  bool shared = true;  // an asset; false for a renderer's private copy
};

struct Mesh {
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<std::vector<std::uint32_t>> submeshes;  // triangle index lists
  std::uint32_t version = 0;  // grows on every change so the renderer uploads again
  bool shared = true;
  std::shared_ptr<void> gpu;
  Vec3 bounds_min{-0.5f}, bounds_max{0.5f};
  // A plainer shape drawn in its place far from the camera, which may have one of its own; kept
  // only while `version` is still `coarse_for` (a mesh changed after it was made has none).
  std::shared_ptr<Mesh> coarse;
  std::uint32_t coarse_for = 0;
  std::string shape;  // the primitive it was made as ("box", ...); empty for others
  void recompute_bounds();
};

struct Prefab {
  std::string name;  // its path under the assets folder, e.g. "prefabs/gate.json"
  std::filesystem::path file;
  nlohmann::json root;
};

class AssetDb {
 public:
  explicit AssetDb(std::filesystem::path assets_dir);  // reads assets.json if present

  Texture* texture(const std::string& name);  // nullptr when unknown
  Material* material(const std::string& name);
  Mesh* mesh(const std::string& name);
  AudioClip* clip(const std::string& name);
  // Loads prefab files on first use; throws SceneError on a bad file.
  const Prefab* prefab(const std::string& name);

  // A scene or include file, parsed on first use and kept while the file stays as it was, so a
  // scene loaded again (a replay) skips the parsing. Throws SceneError on a missing or bad file.
  const nlohmann::json& document(const std::filesystem::path& file);
  // Starts reading and parsing, on worker threads, the files not yet held (or changed since), in
  // the order given, and returns at once: document() then takes a file's result, waiting for it
  // (or parsing it itself) if it is not ready. A file that failed is read again by document(),
  // which reports the failure as it always does. settle() waits for every started file.
  void prefetch(const std::vector<std::filesystem::path>& files);
  // The files a held document's objects include, in scene order (nested ones under "children"
  // too), listed when it was parsed. Empty for a file not held.
  const std::vector<std::filesystem::path>& includes_of(const std::filesystem::path& file);
  void settle();
  // Starts parsing, on one thread of its own, scene files that a later load will want (the next
  // scenes, while the first one plays), then the include files and prefabs they name, and returns
  // at once. A load takes what is ready, waits for the file being parsed, and reads the others
  // itself, as without it; a file that changed since is read again. Once per AssetDb; nothing
  // in a build without threads.
  void warm_up(const std::vector<std::filesystem::path>& scene_files);
  // Waits until the warm-up has parsed all it found (benchmarks and tests); true if one ran.
  bool wait_warm_up();

  AssetDb(const AssetDb&) = delete;
  AssetDb& operator=(const AssetDb&) = delete;
  ~AssetDb();

  // Private copies (painted materials, meshes turned inside out) belong to the object they were
  // made for and go when it has gone: drop_orphan_copies() frees them, and the world calls it
  // each time a scene is unloaded. Surviving objects keep theirs.
  Material* copy_material(const Material& m, const SceneObject& owner);
  Mesh* copy_mesh(const Mesh& m, const SceneObject& owner);
  std::size_t drop_orphan_copies();  // returns how many were freed

  const std::filesystem::path& dir() const { return dir_; }
  const std::map<std::string, std::unique_ptr<Material>>& materials() const { return materials_; }
  std::size_t copy_count() const { return material_copies_.size() + mesh_copies_.size(); }

 private:
  std::filesystem::path dir_;
  std::map<std::string, std::unique_ptr<Texture>> textures_;
  std::map<std::string, std::unique_ptr<Material>> materials_;
  std::map<std::string, std::unique_ptr<Mesh>> meshes_;
  std::map<std::string, std::unique_ptr<AudioClip>> clips_;
  std::map<std::string, std::unique_ptr<Prefab>> prefabs_;
  struct Document {
    std::filesystem::file_time_type written;
    std::uintmax_t size = 0;
    nlohmann::json root;
    std::vector<std::filesystem::path> includes;  // what its objects include
  };
  static void list_includes(Document& d, const std::filesystem::path& dir);
  std::map<std::string, Document> documents_;
  struct ParseBatch;
  std::vector<std::unique_ptr<ParseBatch>> batches_;
  struct Started {
    ParseBatch* batch;
    std::size_t job;
  };
  std::map<std::string, Started> started_;  // files handed to a batch and not yet taken
  struct WarmUp;
  std::unique_ptr<WarmUp> warm_;
  bool take_warm(const std::string& key, const std::filesystem::path& file, Document& out);
  template <class T>
  struct Copy {
    std::unique_ptr<T> asset;
    ObjectRef owner;
  };
  std::vector<Copy<Material>> material_copies_;
  std::vector<Copy<Mesh>> mesh_copies_;
};

}  // namespace r20
