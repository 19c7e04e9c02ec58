#pragma once
// A small state-machine animator: named states that key the local pose of the object or of a
// child, boolean parameters, and transitions taken when a parameter has a given value. Playing
// a state switches to it at once, without a blend. It runs in game time.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace r20 {

struct AnimKey {
  float time = 0.0f;
  Vec3 position{0.0f};
  Vec3 rotation{0.0f};  // Euler degrees
};

struct AnimTrack {
  std::string target;  // child name path ("" = the animator's own object), e.g. "Door/Left"
  bool animatePosition = false;
  bool animateRotation = true;
  std::vector<AnimKey> keys;
};

struct AnimState {
  std::string name;
  float length = 1.0f;
  bool loop = false;
  std::vector<AnimTrack> tracks;
};

struct AnimTransition {
  std::string from;  // "" = any state
  std::string to;
  std::string parameter;
  bool value = true;
};

struct AnimParam {
  std::string name;
  bool value = false;
};

class Animator final : public Behaviour {
  R20_COMPONENT(Animator)
 public:
  std::vector<AnimState> states;
  std::string defaultState;
  std::vector<AnimParam> parameters;
  std::vector<AnimTransition> transitions;

  void Play(const std::string& state);  // at once, from the state's start
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  const std::string& current_state() const { return current_; }
  float state_time() const { return time_; }

  void on_enable() override;
  void update() override;
  std::string describe() const override;

 private:
  void apply_pose();
  const AnimState* find(const std::string& name) const;
  std::string current_;
  float time_ = 0.0f;
  bool entered_ = false;
};

template <>
struct FieldTraits<AnimKey> {
  static constexpr const char* kind = "{time, position, rotation}";
  static void load(AnimKey& v, const Json& j, LoadContext& ctx);
  static std::string print(const AnimKey& v) { return format_number(v.time); }
};
template <>
struct FieldTraits<AnimTrack> {
  static constexpr const char* kind = "{target, position, rotation, keys}";
  static void load(AnimTrack& v, const Json& j, LoadContext& ctx);
  static std::string print(const AnimTrack& v) { return v.target; }
};
template <>
struct FieldTraits<AnimState> {
  static constexpr const char* kind = "{name, length, loop, tracks}";
  static void load(AnimState& v, const Json& j, LoadContext& ctx);
  static std::string print(const AnimState& v) { return v.name; }
};
template <>
struct FieldTraits<AnimTransition> {
  static constexpr const char* kind = "{from, to, parameter, value}";
  static void load(AnimTransition& v, const Json& j, LoadContext& ctx);
  static std::string print(const AnimTransition& v) { return v.from + "->" + v.to; }
};
template <>
struct FieldTraits<AnimParam> {
  static constexpr const char* kind = "{name, value}";
  static void load(AnimParam& v, const Json& j, LoadContext& ctx);
  static std::string print(const AnimParam& v) { return v.name + "=" + (v.value ? "true" : "false"); }
};

}  // namespace r20
