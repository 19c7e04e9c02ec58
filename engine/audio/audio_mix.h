#pragma once
// Two volume groups that the player sets: music and effects, each 0..1. Every source sounds at
// its own volume times its group's (and under the master volume); a source is in the music group
// when its `music` field says so, otherwise it is an effect.
namespace r20 {

class World;

class AudioMix {
 public:
  explicit AudioMix(World& world) : world_(world) {}
  static AudioMix& of(World& world);

  float music() const { return music_; }
  float effects() const { return effects_; }
  float scale(bool is_music) const { return is_music ? music_ : effects_; }
  // Sets both and re-applies every live source, so the change is heard at once.
  void set(float music, float effects);

 private:
  World& world_;
  float music_ = 1.0f, effects_ = 1.0f;
};

}  // namespace r20
