#pragma once
// The World is one launch of the game: the loaded scene and its survivors, time, the delayed
// sequences, the prefs store, the debug log, input, audio and the scene map.
//
// Frame order (World::frame), fixed:
//   1. input for this frame (keys that went down/up);
//   2. physics steps due: fixed_update of every live behaviour, then the physics step, which
//      dispatches trigger and collision reactions after the step;
//   3. on_start of behaviours that have not started, then update of every live behaviour;
//   4. delayed sequences and named delayed operations whose game-time wait is over;
//   5. late_update of every live behaviour, then the render hook (if there is a window);
//   6. end of frame: objects marked for removal go, then a requested scene load is carried out.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"

namespace r20 {

class Prefs;
class AudioBackend;
class AssetDb;

struct SceneEntry {
  int index;
  std::string name;
  std::string file;  // relative to the assets folder
};

// Steps the physics world; installed by the physics module so the core needs no Bullet.
class PhysicsStepper {
 public:
  virtual ~PhysicsStepper() = default;
  virtual void step(float dt) = 0;
};

struct LaunchOptions {
  std::filesystem::path assets_dir;  // holds scenes/, prefabs/, assets.json, settings.json
  std::filesystem::path data_dir;    // the player's saves and settings
  std::shared_ptr<AudioBackend> audio;  // nullptr: the silent backend
  bool load_first_scene = true;         // load build index 0 on the first frame
  // Once the first scene stands, parse the other scenes' files in the background, so that the
  // player's first trip into a level does not wait for them (the program turns it on).
  bool warm_up_scenes = false;
};

// Reads a scene file into the world; installed by the scene module.
using SceneFileLoader = std::function<void(World&, const std::filesystem::path&)>;

class World {
 public:
  // The layers above the core set up their services from the registry's world set-ups.
  World(const Registry& registry, LaunchOptions options);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Runs one frame of `real_dt` seconds of real time.
  void frame(double real_dt);

  // ---- objects ----
  SceneObject* create_object(std::string name, SceneObject* parent = nullptr, bool active = true);
  // Removes the object and its children at the end of the frame.
  void destroy(SceneObject* object);
  // Lookups see active objects only, in scene order.
  SceneObject* find(std::string_view name) const;
  SceneObject* find_with_tag(std::string_view tag) const;
  void find_all_with_tag(std::string_view tag, std::vector<SceneObject*>& out) const;
  SceneObject* find_any(std::string_view name) const;  // active or not (console, tests)
  const std::vector<SceneObject*>& objects() const { return objects_; }
  // First component of a registered type: on an active object if there is one, else any.
  // Both lookups go through a per-type index, so they cost what that type has, not the world.
  Component* find_component(const TypeInfo& type) const;
  template <class T>
  T* find_component() const {
    const TypeInfo* t = registry_.find(T::kTypeName);
    return t ? static_cast<T*>(find_component(*t)) : nullptr;
  }
  // Every component of `type` on active objects, in scene order.
  void find_components(const TypeInfo& type, std::vector<Component*>& out) const;

  // ---- time ----
  double game_time() const { return game_time_; }   // seconds of scaled time since launch
  double real_time() const { return real_time_; }
  float delta_time() const { return delta_; }       // this frame, scaled
  float unscaled_delta_time() const { return unscaled_delta_; }
  float time_scale() const { return scale_; }
  void set_time_scale(float s) { scale_ = s < 0 ? 0 : s; }
  float fixed_delta_time() const { return fixed_delta_; }
  void set_fixed_delta_time(float dt);
  std::uint64_t frame_count() const { return frame_; }

  // ---- sequences ----
  void start_sequence(Behaviour& owner, Sequence sequence);
  void invoke(Behaviour& owner, const OpInfo& op, float delay);
  void cancel_sequences(const Behaviour& owner);
  std::size_t running_sequences() const;

  // ---- scenes ----
  void set_scene_map(std::vector<SceneEntry> map) { scene_map_ = std::move(map); }
  const std::vector<SceneEntry>& scene_map() const { return scene_map_; }
  void load_scene(int build_index);       // carried out at the end of the frame
  void load_scene(std::string_view name);
  int scene_index() const { return scene_index_; }
  int scene_loads() const { return scene_loads_; }
  // Loads now (tests, and the end of the frame).
  void load_scene_now(const SceneEntry& entry);

  // ---- services ----
  const Registry& registry() const { return registry_; }
  Log& log() { return log_; }
  Prefs& prefs() { return *prefs_; }
  Input& input() { return input_; }
  AudioBackend& audio() { return *audio_; }
  AssetDb& assets() { return *assets_; }
  const std::filesystem::path& assets_dir() const { return options_.assets_dir; }
  bool warm_up_scenes() const { return options_.warm_up_scenes; }
  const std::filesystem::path& data_dir() const { return options_.data_dir; }
  // assets/settings.json with the player's own settings.json laid over it.
  const nlohmann::json& settings() const { return settings_; }
  float master_volume() const { return master_volume_; }
  void set_master_volume(float v);
  void quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }
  // Opens an http or https link with the system's handler; anything else is refused and logged.
  bool open_link(const std::string& url);
  void set_link_opener(std::function<void(const std::string&)> opener) { link_opener_ = std::move(opener); }
  const std::vector<std::string>& opened_links() const { return opened_links_; }

  // Services of the layers above the core, given by their world set-ups (Registry).
  void set_prefs(std::shared_ptr<Prefs> prefs) { prefs_ = std::move(prefs); }
  void set_assets(std::shared_ptr<AssetDb> assets) { assets_ = std::move(assets); }
  // The sound device; `each_frame` runs after the late updates with the frame's real seconds and
  // `master_volume` whenever the master volume is set.
  void set_audio(std::shared_ptr<AudioBackend> audio, std::function<void(float)> each_frame,
                 std::function<void(float)> master_volume);
  void set_scene_loader(SceneFileLoader loader) { scene_loader_ = std::move(loader); }
  void set_settings(nlohmann::json settings) { settings_ = std::move(settings); }
  void set_physics(std::unique_ptr<PhysicsStepper> p) { physics_ = std::move(p); }
  // Real seconds spent in physics steps since launch (for the frame benchmarks).
  // Time inside Bullet outside the step (the raycast vehicles' own step, ray queries) is added.
  double physics_seconds() const { return physics_seconds_; }
  void add_physics_seconds(double s) { physics_seconds_ += s; }
  PhysicsStepper* physics() const { return physics_.get(); }
  void set_render_hook(std::function<void()> hook) { render_hook_ = std::move(hook); }

  // Per-launch services of packages (ad services, ...), keyed by type.
  // Scripts reach some of them every frame: after the first call a type's service is one index
  // away, with no hashing of its name.
  template <class T>
  T& service() {
    const std::size_t slot = service_slot<T>();
    if (slot < service_at_.size() && service_at_[slot]) return *static_cast<T*>(service_at_[slot]);
    auto it = services_.find(std::type_index(typeid(T)));
    if (it == services_.end())
      it = services_.emplace(std::type_index(typeid(T)), std::make_shared<T>(*this)).first;
    T* made = static_cast<T*>(it->second.get());
    if (slot >= service_at_.size()) service_at_.resize(slot + 1, nullptr);
    service_at_[slot] = made;
    return *made;
  }

  // Called by SceneObject and Component.
  void adopt(SceneObject* object);  // a new object joins the world (and wakes if active)
  void on_component_added(Component* c);  // a component added to an adopted object
  void on_tag_changed(SceneObject* object, const std::string& old_tag);
  void register_behaviour(Behaviour* b);
  void on_live_changed(Behaviour& b) {
    if (b.queued_) return;
    b.queued_ = true;
    changed_.push_back(&b);
  }

 private:
  struct SequenceEntry {
    Sequence::Handle handle;
    Behaviour* owner;
    bool running = false;
    bool cancelled = false;
  };
  struct InvokeEntry {
    Behaviour* owner;
    const OpInfo* op;
    double wake_time;
    std::uint64_t wake_frame;
    bool dead = false;
  };

  void resume(std::size_t index);
  void run_sequences();
  void run_removals();
  void remove_objects(const std::vector<SceneObject*>& roots);
  void unload_scene();

  const Registry& registry_;
  LaunchOptions options_;
  Log log_;
  std::shared_ptr<Prefs> prefs_;
  std::shared_ptr<AudioBackend> audio_;
  std::function<void(float)> audio_frame_, audio_volume_;
  std::shared_ptr<AssetDb> assets_;
  SceneFileLoader scene_loader_;
  std::unique_ptr<PhysicsStepper> physics_;
  nlohmann::json settings_;
  Input input_;

  std::vector<std::unique_ptr<SceneObject>> owned_;  // roots and children alike
  std::vector<SceneObject*> objects_;               // scene order
  // The per-frame passes, each in creation order: the live behaviours whose class overrides that
  // reaction, and the live ones still to start. Most of a scene's behaviours sit in inactive
  // level groups, and most live ones override one reaction at most, so neither costs a frame
  // anything. A pass walks its list as it stood when the pass began: live changes are queued and
  // merged in before the next pass.
  std::vector<Behaviour*> fixed_list_, update_list_, late_list_, start_list_;
  std::vector<Behaviour*> changed_;  // live state changed since the lists were synced
  std::vector<Behaviour*> joining_;  // scratch for sync_lists
  std::uint64_t next_behaviour_order_ = 0;
  void sync_lists();
  void unlist_doomed();  // drops the behaviours of the batch being removed
  struct TagHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<SceneObject*>, TagHash, std::equal_to<>> by_tag_;
  std::vector<SceneObject*> pending_removal_;

  // Components by exact class, each list in scene order. A registered type maps to the lists of
  // its own class and of the classes derived from it, found once when a class first appears.
  struct TypeBucket {
    const std::type_info* type;
    std::vector<Component*> items;
  };
  void index_component(Component* c);
  void unindex_doomed();  // drops the components of the batch being removed
  TypeBucket* bucket_for(const std::type_info& type, const Component& sample);
  std::vector<std::unique_ptr<TypeBucket>> buckets_;
  std::unordered_map<std::type_index, TypeBucket*> bucket_of_class_;
  // The same by the address of the class's type_info: no hashing of its name for each component.
  std::unordered_map<const std::type_info*, TypeBucket*> bucket_of_type_info_;
  std::unordered_map<const TypeInfo*, std::vector<TypeBucket*>> buckets_of_type_;
  TypeBucket* last_bucket_ = nullptr;  // objects often carry runs of one class
  std::uint64_t next_scene_order_ = 0;

  std::vector<SequenceEntry> sequences_;
  std::vector<InvokeEntry> invokes_;

  std::vector<SceneEntry> scene_map_;
  const SceneEntry* pending_load_ = nullptr;
  int scene_index_ = -1;
  int scene_loads_ = 0;

  double game_time_ = 0.0, real_time_ = 0.0, fixed_accum_ = 0.0;
  float delta_ = 0.0f, unscaled_delta_ = 0.0f, scale_ = 1.0f, fixed_delta_ = 0.02f;
  std::uint64_t frame_ = 0;
  float master_volume_ = 1.0f;
  double physics_seconds_ = 0.0;
  bool quit_requested_ = false;
  bool first_frame_ = true;
  std::function<void()> render_hook_;
  std::function<void(const std::string&)> link_opener_;
  std::vector<std::string> opened_links_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<void*> service_at_;  // by service_slot: the services_ entries, looked up once

  static std::size_t next_service_slot();
  template <class T>
  static std::size_t service_slot() {
    static const std::size_t slot = next_service_slot();
    return slot;
  }
};

}  // namespace r20
