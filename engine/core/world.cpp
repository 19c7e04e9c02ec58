/*
 * Drives the game frame by frame and manages the lifetime of its objects, coroutines and scenes.
 * An object is owned from creation, but lookups and passes see it only after adopt(). Reactions
 * may create, destroy, cancel or start things in the middle of a pass, so changes are queued or
 * flagged and the lists are compacted once the pass is over. Raw pointers to objects and
 * behaviours sit in many lists, so removal clears those before it frees the memory.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace r20 {

namespace {
// Waits end on the first frame whose game time reaches the target; the slack absorbs the
// rounding of summed frame times (120 frames of 1/60 s must make 2 s, not 1.9999999).
constexpr double kTimeSlack = 1e-6;
constexpr int kMaxPhysicsStepsPerFrame = 8;
}  // namespace

World::World(const Registry& registry, LaunchOptions options)
    : registry_(registry), options_(std::move(options)) {
  registry_.reset_class_values();
  // prefs(), audio() and assets() dereference pointers that start null, so they are usable only
  // after the set-ups have supplied them.
  registry_.set_up_world(*this, options_);
  sequences_.reserve(256);
  invokes_.reserve(64);
}

std::size_t World::next_service_slot() {
  // Slot numbers are shared by all worlds of the process and handed out on a type's first use; the
  // counter is atomic because two types may get theirs on different threads.
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1);
}

World::~World() {
  // start_sequence took the coroutine frames out of their Sequence wrappers, so they must be
  // destroyed by hand, here while the objects they may refer to still exist.
  for (auto& e : sequences_)
    if (e.handle) e.handle.destroy();
  sequences_.clear();
  // Remove children before parents so no handle sees a half-removed tree.
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
    for (auto& c : (*it)->components_) c->on_remove();
  objects_.clear();
  owned_.clear();
}

// ---------------------------------------------------------------------------------------------
// Frame

void World::frame(double real_dt) {
  if (first_frame_) {
    first_frame_ = false;
    // A scene index of 0 or more means a scene was already loaded directly, and that one is kept.
    if (options_.load_first_scene && !scene_map_.empty() && scene_index_ < 0)
      load_scene_now(scene_map_.front());
  }
  ++frame_;
  unscaled_delta_ = static_cast<float>(real_dt);
  delta_ = static_cast<float>(real_dt * scale_);
  game_time_ += real_dt * scale_;
  real_time_ += real_dt;

  // 1. input
  input_.begin_frame();

  // 2. physics steps due
  fixed_accum_ += real_dt * scale_;
  int steps = 0;
  // With 1/60 s frames and 0.02 s steps, the first frame runs none (0.0167 saved up), the second
  // runs one and leaves 0.0133, and the third runs one and leaves 0.01.
  while (fixed_accum_ + kTimeSlack >= fixed_delta_ && steps < kMaxPhysicsStepsPerFrame) {
    fixed_accum_ -= fixed_delta_;
    ++steps;
    sync_lists();
    // The count is fixed at the start so that additions wait; the second bound covers a list that
    // shrinks during the pass.
    for (std::size_t i = 0, n = fixed_list_.size(); i < n && i < fixed_list_.size(); ++i) {
      Behaviour* b = fixed_list_[i];
      if (b->live() && b->started_) b->fixed_update();
    }
    if (physics_) {
      const auto t0 = std::chrono::steady_clock::now();
      physics_->step(fixed_delta_);
      physics_seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
  }
  if (steps == kMaxPhysicsStepsPerFrame) fixed_accum_ = 0.0;  // never spiral behind

  // 3. start, then update
  // A pass walks its list as it stood when the pass began; a reaction that activates objects
  // queues them for the next pass.
  sync_lists();
  if (!start_list_.empty()) {
    for (std::size_t i = 0, n = start_list_.size(); i < n && i < start_list_.size(); ++i) {
      Behaviour* b = start_list_[i];
      if (b->live() && !b->started_) {
        // Set before the call, so anything on_start triggers already finds the behaviour started.
        b->started_ = true;
        b->on_start();
      }
    }
    // Those that went inactive before their turn stay for their next activation.
    std::erase_if(start_list_, [](const Behaviour* b) { return b->started_ || !b->listed_; });
  }
  // Merges in what on_start activated. Such a behaviour is not started yet, so the check below
  // holds back its update until its own on_start has run.
  sync_lists();
  for (std::size_t i = 0, n = update_list_.size(); i < n && i < update_list_.size(); ++i) {
    Behaviour* b = update_list_[i];
    if (b->live() && b->started_) b->update();
  }

  // 4. delayed sequences and operations
  run_sequences();

  // 5. late update, render
  sync_lists();
  for (std::size_t i = 0, n = late_list_.size(); i < n && i < late_list_.size(); ++i) {
    Behaviour* b = late_list_[i];
    if (b->live() && b->started_) b->late_update();
  }
  if (audio_frame_) audio_frame_(static_cast<float>(real_dt));
  if (render_hook_) render_hook_();

  // 6. removals, then a scene load
  run_removals();
  if (pending_load_) {
    const SceneEntry* e = pending_load_;
    // Cleared before loading, so a load requested while the new scene is being set up survives
    // until the end of the next frame.
    pending_load_ = nullptr;
    load_scene_now(*e);
  }
}

// Zero, negative and NaN values all fail the comparison and become 1e-5; a step of zero would
// never use up the accumulated time.
void World::set_fixed_delta_time(float dt) { fixed_delta_ = dt > 1e-5f ? dt : 1e-5f; }

// ---------------------------------------------------------------------------------------------
// Objects

SceneObject* World::create_object(std::string name, SceneObject* parent, bool active) {
  // The new object stays out of lookups and inactive in the hierarchy until adopt() is called,
  // which leaves room to attach components and children first.
  auto obj = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject* raw = obj.get();
  raw->active_self_ = active;
  owned_.push_back(std::move(obj));
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(raw);
  }
  return raw;
}

void World::adopt(SceneObject* o) {
  if (o->adopted_) return;
  o->adopted_ = true;
  o->scene_order_ = ++next_scene_order_;
  objects_.push_back(o);
  by_tag_[o->tag_].push_back(o);
  for (const auto& c : o->components_) index_component(c.get());
  for (SceneObject* c : o->children_) adopt(c);
  // A child reached by the recursion above finds its parent adopted but not yet active, so it does
  // not wake itself; the call on the top object wakes them all.
  if (!o->parent_ || o->parent_->adopted_) {
    // Wake the whole subtree once every object of it is known to the world.
    if (!o->parent_ || o->parent_->active_in_hierarchy_) o->propagate_active(true);
  }
}

void World::on_tag_changed(SceneObject* o, const std::string& old_tag) {
  // The object must already carry its new tag; the old one is passed in because nothing else tells
  // which list to take it from.
  auto& v = by_tag_[old_tag];
  v.erase(std::remove(v.begin(), v.end(), o), v.end());
  by_tag_[o->tag_].push_back(o);
}

void World::destroy(SceneObject* o) {
  // A second request is ignored. Until the end of the frame the object stays alive and lookups can
  // still return it.
  if (!o || o->pending_removal_) return;
  o->pending_removal_ = true;
  pending_removal_.push_back(o);
}

SceneObject* World::find(std::string_view name) const {
  for (SceneObject* o : objects_)
    if (o->active_in_hierarchy_ && o->name_ == name) return o;
  return nullptr;
}

SceneObject* World::find_any(std::string_view name) const {
  for (SceneObject* o : objects_)
    if (o->name_ == name) return o;
  return nullptr;
}

SceneObject* World::find_with_tag(std::string_view tag) const {
  auto it = by_tag_.find(tag);
  if (it == by_tag_.end()) return nullptr;
  for (SceneObject* o : it->second)
    if (o->active_in_hierarchy_) return o;
  return nullptr;
}

void World::find_all_with_tag(std::string_view tag, std::vector<SceneObject*>& out) const {
  auto it = by_tag_.find(tag);
  if (it == by_tag_.end()) return;
  for (SceneObject* o : it->second)
    if (o->active_in_hierarchy_) out.push_back(o);
}

void World::run_removals() {
  // Removal reactions may call destroy() again; the swap keeps the batch fixed, and the loop takes
  // the newcomers within the same frame.
  while (!pending_removal_.empty()) {
    std::vector<SceneObject*> batch;
    batch.swap(pending_removal_);
    remove_objects(batch);
  }
}

// Deactivates each subtree (so behaviours get on_disable and lose their sequences), lets every
// component let go (physics, audio), then frees the objects. One pass over the world's lists for
// the whole batch, so unloading a scene of thousands of objects stays linear.
void World::remove_objects(const std::vector<SceneObject*>& roots) {
  std::vector<SceneObject*> doomed;
  for (SceneObject* o : roots) {
    if (o->doomed_) continue;  // a child of another root of the batch
    o->pending_removal_ = true;
    if (o->adopted_ && o->active_in_hierarchy_) o->propagate_active(false);
    const std::size_t first = doomed.size();
    doomed.push_back(o);
    o->doomed_ = true;
    // Walks by index because the vector grows as it goes. For A with children B and C, and D under
    // B, it yields A, B, C, D, and the reverse walk below lets go of D, C, B, A.
    for (std::size_t i = first; i < doomed.size(); ++i)
      for (SceneObject* c : doomed[i]->children_)
        if (!c->doomed_) {
          c->doomed_ = true;
          doomed.push_back(c);
        }
  }
  if (doomed.empty()) return;
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
    for (auto& c : (*it)->components_) {
      c->on_remove();
      // Deactivation is not enough here: invoke() accepts an inactive owner, and its entry would
      // keep a pointer to a freed behaviour.
      if (c->is_behaviour()) cancel_sequences(static_cast<Behaviour&>(*c));
    }
  // Only links from surviving parents need cutting; links inside the batch vanish with it.
  for (SceneObject* o : doomed)
    if (o->parent_ && !o->parent_->doomed_) {
      auto& sib = o->parent_->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
      o->parent_ = nullptr;
    }
  auto gone = [](const SceneObject* o) { return o->doomed_; };
  unlist_doomed();
  std::erase_if(objects_, gone);
  for (auto& [tag, list] : by_tag_) std::erase_if(list, gone);
  unindex_doomed();
  // Must come last, since the clean-ups above read doomed_ through pointers that this line makes
  // invalid.
  std::erase_if(owned_, [](const std::unique_ptr<SceneObject>& p) { return p->doomed_; });
}

// ---------------------------------------------------------------------------------------------
// Sequences

void Sequence::Awaiter::await_suspend(Handle h) const noexcept {
  promise_type& p = h.promise();
  // Counted from the moment of suspension: seconds(3) reached at game time 5.0 wakes at 8.0. The
  // frame number keeps a zero wait from resuming within the same frame.
  p.wake_time = p.world->game_time() + seconds;
  p.wake_frame = p.world->frame_count() + 1;
}

void World::start_sequence(Behaviour& owner, Sequence sequence) {
  if (!sequence) return;
  if (!owner.object().active_in_hierarchy()) {
    sequence.release().destroy();
    log_.warn(std::string(owner.type_name()) + " on " + owner.object().name() +
              ": a sequence cannot start while the object is inactive");
    return;
  }
  Sequence::Handle h = sequence.release();
  // Needed before the first step, because await_suspend reads the clock through this pointer.
  h.promise().world = this;
  sequences_.push_back(SequenceEntry{h, &owner});
  resume(sequences_.size() - 1);
}

// Runs one step. The entry may be cancelled from inside the step (its object deactivated);
// the frame is then destroyed only once the step has returned.
void World::resume(std::size_t index) {
  // While this is set, cancel_sequences only marks the entry; destroying a coroutine that is not
  // suspended is undefined behaviour.
  sequences_[index].running = true;
  Sequence::Handle h = sequences_[index].handle;
  h.resume();
  SequenceEntry& e = sequences_[index];  // the vector may have grown during the step
  e.running = false;
  // The promise catches what the body throws, so resume() returns normally and the failure shows
  // only here.
  if (h.promise().error) {
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& ex) {
      log_.error(std::string("sequence of ") + std::string(e.owner->type_name()) + " failed: " + ex.what());
    } catch (...) {
      log_.error(std::string("sequence of ") + std::string(e.owner->type_name()) + " failed");
    }
    e.cancelled = true;
  }
  if (h.done() || e.cancelled) {
    h.destroy();
    // The empty handle marks the entry as finished. It is not erased here, because callers further
    // up may be walking the vector by index.
    e.handle = {};
  }
}

void World::invoke(Behaviour& owner, const OpInfo& op, float delay) {
  invokes_.push_back(InvokeEntry{&owner, &op, game_time_ + delay, frame_ + 1});
}

void World::cancel_sequences(const Behaviour& owner) {
  for (auto& e : sequences_) {
    if (e.owner != &owner || !e.handle) continue;
    e.cancelled = true;
    if (!e.running) {
      e.handle.destroy();
      e.handle = {};
    }
  }
  for (auto& inv : invokes_)
    if (inv.owner == &owner) inv.dead = true;
}

std::size_t World::running_sequences() const {
  std::size_t n = 0;
  for (const auto& e : sequences_)
    if (e.handle) ++n;
  return n;
}

void World::run_sequences() {
  const std::size_t n = sequences_.size();  // sequences started now wait for the next frame
  for (std::size_t i = 0; i < n; ++i) {
    SequenceEntry& e = sequences_[i];
    if (!e.handle || e.cancelled) continue;
    const auto& p = e.handle.promise();
    // Both conditions count: at time scale 0 a seconds(1) wait holds, while next_frame() still
    // resumes. The call comes last because it may grow the vector and leave e dangling.
    if (frame_ >= p.wake_frame && game_time_ + kTimeSlack >= p.wake_time) resume(i);
  }
  const std::size_t m = invokes_.size();
  for (std::size_t i = 0; i < m; ++i) {
    // Copied because the operation may queue another and move the vector. Reading it only now also
    // respects a cancel made by an earlier operation.
    InvokeEntry e = invokes_[i];
    if (e.dead || frame_ < e.wake_frame || game_time_ + kTimeSlack < e.wake_time) continue;
    invokes_[i].dead = true;
    e.op->call(*e.owner, ArgValue{});
  }
  std::erase_if(sequences_, [](const SequenceEntry& e) { return !e.handle; });
  std::erase_if(invokes_, [](const InvokeEntry& e) { return e.dead; });
}

// ---------------------------------------------------------------------------------------------
// Scenes

void World::load_scene(int build_index) {
  for (const auto& e : scene_map_)
    if (e.index == build_index) {
      // Points into scene_map_, so the map must not be replaced before the load is carried out. A
      // later request in the same frame replaces this one.
      pending_load_ = &e;
      return;
    }
  log_.error("no scene with build index " + std::to_string(build_index));
}

void World::load_scene(std::string_view name) {
  for (const auto& e : scene_map_)
    if (e.name == name) {
      pending_load_ = &e;
      return;
    }
  log_.error("no scene named " + std::string(name));
}

void World::unload_scene() {
  std::vector<SceneObject*> roots;
  // Only roots are tested, so the children of a surviving root stay with it.
  for (SceneObject* o : objects_)
    if (!o->parent_ && !o->survive_) roots.push_back(o);
  remove_objects(roots);
  pending_removal_.clear();
}

void World::load_scene_now(const SceneEntry& entry) {
  unload_scene();
  // Set before the loader runs, so objects waking during the load already see the new index and
  // count.
  scene_index_ = entry.index;
  ++scene_loads_;
  if (scene_loader_) scene_loader_(*this, options_.assets_dir / entry.file);
  else log_.error("no scene loader: cannot load " + entry.file);
}

// ---------------------------------------------------------------------------------------------
// Services

void World::set_audio(std::shared_ptr<AudioBackend> audio, std::function<void(float)> each_frame,
                      std::function<void(float)> master_volume) {
  audio_ = std::move(audio);
  audio_frame_ = std::move(each_frame);
  audio_volume_ = std::move(master_volume);
}

void World::set_master_volume(float v) {
  master_volume_ = v;
  if (audio_volume_) audio_volume_(v);
}

bool World::open_link(const std::string& url) {
  auto lower = url.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  const bool scheme_ok = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
  // Without the unsigned type, bytes above 0x7f could be negative and be refused as control
  // characters.
  const bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
  if (!scheme_ok || !clean || url.size() > 2048) {
    log_.warn("refused to open link: " + url);
    return false;
  }
  // Recorded even when no opener is set, so opened_links() lists accepted links either way.
  opened_links_.push_back(url);
  log_.write("open link: " + url);
  if (link_opener_) link_opener_(url);
  return true;
}

}  // namespace r20
