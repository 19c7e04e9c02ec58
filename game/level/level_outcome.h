#pragma once
// How a level run stands, read from what every ending already does. Each way a level ends
// freezes the game behind its panel: a completion, a time-out, a missed checkpoint, a crash and a
// knock-down set the game-time scale to 0, a failure zone to 0.00001, a bike's fall on the track
// to 0.02; play never goes below the stunt shot's 0.2 otherwise. Only a completion pays coins.
// Reading it costs two numbers, whatever the size of the scene.
#include <cstdint>

namespace r20 {

class World;

enum class LevelOutcome { Playing, Completed, Failed };

class LevelWatch {
 public:
  // Taken when the level has loaded, before the driving starts.
  explicit LevelWatch(World& world);
  // A pause freezes the game too and reads as Failed: only for runs that nobody pauses (the
  // autopilot never does).
  LevelOutcome outcome() const;

 private:
  World& world_;
  std::int32_t coins_at_start_;
};

}  // namespace r20
