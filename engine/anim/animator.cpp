/*
 * Loads animation states from strict JSON and plays them by writing local poses. Each update first
 * looks for a transition whose parameter matches; if there is one, Play() switches state and poses
 * its start, otherwise the clock advances and apply_pose() samples the tracks. States are looked
 * up by name on each use, so a name that matches none leaves the pose as it was.
 */
#include "engine/anim/animator.h"

#include "engine/core/world.h"

namespace r20 {

namespace {
// Reads the listed keys of a JSON object into struct members; unknown keys are errors.
template <class F>
void read_object(const Json& j, const char* kind, std::initializer_list<const char*> keys, F&& each) {
  if (!j.is_object()) throw FieldError{"", kind};
  for (auto& [k, v] : j.items()) {
    bool known = false;
    for (const char* key : keys) known = known || k == key;
    if (!known) throw FieldError{"/" + k, std::string("one of the keys of ") + kind};
    try {
      each(k, v);
    } catch (FieldError& e) {
      // Each level puts its own key in front as the error passes outwards, so `where` grows into a
      // path that starts at the outermost object.
      e.where = "/" + k + e.where;
      throw;
    }
  }
}
}  // namespace

// A key left out of the JSON keeps the value v already had. The key list and the ifs must stay in
// step: a key that is only listed is accepted but ignored.
void FieldTraits<AnimKey>::load(AnimKey& v, const Json& j, LoadContext& ctx) {
  read_object(j, kind, {"time", "position", "rotation"}, [&](const std::string& k, const Json& x) {
    if (k == "time") FieldTraits<float>::load(v.time, x, ctx);
    if (k == "position") FieldTraits<Vec3>::load(v.position, x, ctx);
    if (k == "rotation") FieldTraits<Vec3>::load(v.rotation, x, ctx);
  });
}
void FieldTraits<AnimTrack>::load(AnimTrack& v, const Json& j, LoadContext& ctx) {
  read_object(j, kind, {"target", "position", "rotation", "keys"}, [&](const std::string& k, const Json& x) {
    if (k == "target") FieldTraits<std::string>::load(v.target, x, ctx);
    if (k == "position") FieldTraits<bool>::load(v.animatePosition, x, ctx);
    if (k == "rotation") FieldTraits<bool>::load(v.animateRotation, x, ctx);
    if (k == "keys") FieldTraits<std::vector<AnimKey>>::load(v.keys, x, ctx);
  });
}
void FieldTraits<AnimState>::load(AnimState& v, const Json& j, LoadContext& ctx) {
  read_object(j, kind, {"name", "length", "loop", "tracks"}, [&](const std::string& k, const Json& x) {
    if (k == "name") FieldTraits<std::string>::load(v.name, x, ctx);
    if (k == "length") FieldTraits<float>::load(v.length, x, ctx);
    if (k == "loop") FieldTraits<bool>::load(v.loop, x, ctx);
    if (k == "tracks") FieldTraits<std::vector<AnimTrack>>::load(v.tracks, x, ctx);
  });
}
void FieldTraits<AnimTransition>::load(AnimTransition& v, const Json& j, LoadContext& ctx) {
  read_object(j, kind, {"from", "to", "parameter", "value"}, [&](const std::string& k, const Json& x) {
    if (k == "from") FieldTraits<std::string>::load(v.from, x, ctx);
    if (k == "to") FieldTraits<std::string>::load(v.to, x, ctx);
    if (k == "parameter") FieldTraits<std::string>::load(v.parameter, x, ctx);
    if (k == "value") FieldTraits<bool>::load(v.value, x, ctx);
  });
}
void FieldTraits<AnimParam>::load(AnimParam& v, const Json& j, LoadContext& ctx) {
  read_object(j, kind, {"name", "value"}, [&](const std::string& k, const Json& x) {
    if (k == "name") FieldTraits<std::string>::load(v.name, x, ctx);
    if (k == "value") FieldTraits<bool>::load(v.value, x, ctx);
  });
}

const AnimState* Animator::find(const std::string& name) const {
  for (const auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

void Animator::Play(const std::string& state) {
  current_ = state;
  time_ = 0.0f;
  // Keeps a Play() made before the first on_enable() from being reset to defaultState.
  entered_ = true;
  apply_pose();
}

void Animator::SetBool(const std::string& name, bool value) {
  for (auto& p : parameters)
    if (p.name == name) {
      p.value = value;
      return;
    }
  parameters.push_back(AnimParam{name, value});
}

bool Animator::GetBool(const std::string& name) const {
  for (const auto& p : parameters)
    if (p.name == name) return p.value;
  // An unknown parameter reads as false, so a transition with value false can fire on it.
  return false;
}

void Animator::on_enable() {
  // Only the first enabling picks the default; later ones resume at the state and time already
  // reached.
  if (!entered_) {
    entered_ = true;
    current_ = defaultState;
    time_ = 0.0f;
  }
}

void Animator::update() {
  // List order is priority: the first match wins. The test against current_ keeps a condition that
  // still holds from restarting its state every frame.
  for (const auto& t : transitions)
    if ((t.from.empty() || t.from == current_) && t.to != current_ && GetBool(t.parameter) == t.value) {
      Play(t.to);
      return;
    }
  const AnimState* s = find(current_);
  if (!s) return;
  time_ += world().delta_time();
  // One frame may span several loops: at length 1, a time of 2.3 wraps to 0.3. A zero length would
  // never leave this loop.
  if (s->loop && s->length > 0) while (time_ > s->length) time_ -= s->length;
  apply_pose();
}

void Animator::apply_pose() {
  const AnimState* s = find(current_);
  if (!s) return;
  // time_ runs on past the end of a state that doesn't loop; the min holds the pose at its length.
  const float t = s->loop ? time_ : std::min(time_, s->length);
  for (const auto& tr : s->tracks) {
    if (tr.keys.empty()) continue;
    SceneObject* target = &object();
    std::size_t start = 0;
    while (target && start < tr.target.size()) {
      const auto slash = tr.target.find('/', start);
      // "Door/Left" takes two steps, "Door" and then "Left"; an empty path takes none and stays on
      // the animator's own object.
      target = target->find_child(tr.target.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
      start = slash == std::string::npos ? tr.target.size() : slash + 1;
    }
    if (!target) continue;
    // Linear between the keys around t.
    std::size_t i = 0;
    while (i + 1 < tr.keys.size() && tr.keys[i + 1].time <= t) ++i;
    const AnimKey& a = tr.keys[i];
    // Keys must be in ascending time. With keys at 0 and 2 and t = 0.5, u is 0.25. Past the last
    // key a and b are the same, and the zero span gives u = 0.
    const AnimKey& b = tr.keys[std::min(i + 1, tr.keys.size() - 1)];
    const float span = b.time - a.time;
    const float u = span > 0 ? glm::clamp((t - a.time) / span, 0.0f, 1.0f) : 0.0f;
    if (tr.animatePosition) target->set_local_position(glm::mix(a.position, b.position, u));
    if (tr.animateRotation)
      target->set_local_rotation(glm::slerp(euler_degrees(a.rotation), euler_degrees(b.rotation), u));
  }
}

std::string Animator::describe() const { return (live() ? "active state=" : "inactive state=") + current_; }

void Animator::reflect(TypeBuilder<Animator>& t) {
  t.field("states", &Animator::states)
      .field("defaultState", &Animator::defaultState)
      .field("parameters", &Animator::parameters)
      .field("transitions", &Animator::transitions)
      .op("Play", &Animator::Play);
}

}  // namespace r20
