#pragma once
// The gameplay scene's level manager: turns the saved level number into a running level (its
// group, the vehicle on its start marker, the time limit and the checkpoint count), shows the
// checkpoint labels and counts the time limit down to the time-out failure.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class Text;

class Level_Manager final : public Behaviour {
  R20_COMPONENT(Level_Manager)
 public:
  ObjectRef Bike;
  ObjectRef FailPenal;
  ObjectRef L1, L2, L3, L4, L5, L6, L7, L8, L9, L10, L11, L12, L13, L14, L15, L16, L17, L18, L19, L20;
  ObjectRef RL1, RL2, RL3, RL4, RL5, RL6, RL7, RL8, RL9, RL10, RL11, RL12, RL13, RL14, RL15, RL16, RL17,
      RL18, RL19, RL20;
  Ref<Text> Timertext;
  Ref<Text> Tchk;
  Ref<Text> Rchk;
  float time = 0.0f;
  std::int32_t a = 0;
  ObjectRef taturial;
  std::int32_t totalchk = 0;
  std::int32_t chk = 0;
  std::vector<ObjectRef> trucks;

  struct LevelRow {
    std::int32_t checkpoints;
    float time_limit;
  };
  // Checkpoints and time limit of levels 1..20 (index 0 is level 1).
  static const LevelRow kLevels[20];

  void on_create() override;
  void update() override;
  Sequence wait();

  ObjectRef group(int level) const;   // L1..L20; empty outside 1..20
  ObjectRef marker(int level) const;  // RL1..RL20
};

// The countdown label: the time rounded to a whole number, halves away from zero.
std::string countdown_text(float seconds);

}  // namespace r20
