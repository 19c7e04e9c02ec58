#include "engine/register_engine.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/core/json_file.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "engine/render/components.h"
#include "engine/scene/assets.h"
#include "engine/scene/loader.h"
#include "engine/ui/widgets.h"

#if defined(__GLIBC__)  // known once a C library header is in
#include <malloc.h>
#endif

namespace r20 {

namespace {
nlohmann::json read_settings(const std::filesystem::path& file, Log& log) {
  JsonFileError err;
  nlohmann::json j;
  const bool read = read_json_file(file, j, err);
  if (read && j.is_object()) return j;
  if (read) log.warn(file.string() + ": expected a JSON object; ignored");
  else if (!err.missing)
    log.warn(file.string() + ": " + (err.path.empty() ? "/" : err.path) + ": expected " + err.expected + "; ignored");
  return nlohmann::json::object();
}

// Each scene load starts by freeing what the scene before made for itself (painted material
// copies, meshes turned inside out): their objects have just gone. Once the new scene stands, the
// heap holds megabytes freed by the old scene and by reading the new one's file; the allocator
// keeps those pages (only a free top of the heap is ever given back, and a scene's live objects
// sit above them), so resident memory would settle at the largest load seen so far. Handing the
// free pages back here, a moment the player already waits through, keeps it at what is in use.
void load_scene_with_fresh_copies(World& world, const std::filesystem::path& file) {
  world.assets().drop_orphan_copies();
  load_scene_file(world, file);
#if defined(__GLIBC__)
  ::malloc_trim(0);
#endif
  // A scene stands: the others are parsed while it plays (once a launch).
  if (world.warm_up_scenes()) {
    std::vector<std::filesystem::path> scenes;
    for (const SceneEntry& e : world.scene_map()) scenes.push_back(world.assets_dir() / e.file);
    world.assets().warm_up(scenes);
  }
}

// The services every world gets from the modules above the core: the prefs store in the data
// folder (its warnings go to the world's log), the sound device (silent unless the launch brings
// one), the named assets, the scene-file loader, and the settings: assets/settings.json with the
// player's own settings.json laid over it.
void set_up_engine_services(World& world, LaunchOptions& options) {
  World* w = &world;
  world.set_prefs(std::make_shared<Prefs>(options.data_dir, [w](const std::string& m) { w->log().warn(m); }));
  std::shared_ptr<AudioBackend> audio = options.audio ? std::move(options.audio) : std::make_shared<SilentAudio>();
  AudioBackend* a = audio.get();
  world.set_audio(
      std::move(audio), [a](float real_dt) { a->update(real_dt); }, [a](float volume) { a->set_master_volume(volume); });
  world.set_assets(std::make_shared<AssetDb>(options.assets_dir));
  world.set_scene_loader(&load_scene_with_fresh_copies);
  nlohmann::json settings = read_settings(options.assets_dir / "settings.json", world.log());
  settings.merge_patch(read_settings(options.data_dir / "settings.json", world.log()));
  world.set_settings(std::move(settings));
}
}  // namespace

void register_engine_types(Registry& r) {
  r.add<AudioSource>();
  r.add<Camera>();
  r.add<MeshFilter>();
  r.add<MeshRenderer>();
  r.add<SkinnedMeshRenderer>();
  r.add<DirectionalLight>();
  r.add<Environment>();
  r.add<ParticleSystem>();
  r.add<Animator>();
  r.add<Canvas>();
  r.add<UiRect>();
  r.add<Text>();
  r.add<Image>();
  r.add<Button>();
  register_physics_types(r);
  r.add_world_setup(&set_up_engine_services);
}

}  // namespace r20
