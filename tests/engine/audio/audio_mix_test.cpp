// The music and effects volume groups: every source sounds at its own volume times its group's.
#include <gtest/gtest.h>

#include "engine/audio/audio_mix.h"
#include "engine/audio/audio_source.h"
#include "tests/helpers/launch.h"

namespace r20::test {
namespace {

TEST(AudioMix, EachSourceSoundsAtItsVolumeTimesItsGroups) {
  Launch l;
  World& w = l.world();
  AudioClip clip;
  clip.name = "horn";
  SceneObject* o = w.create_object("Sources");
  auto* horn = o->add_component<AudioSource>();
  horn->clip = &clip;
  horn->volume = 0.5f;
  auto* tune = o->add_component<AudioSource>();
  tune->clip = &clip;
  tune->music = true;
  w.adopt(o);
  // Music first, then effects: tune plays at 1 * 0.3 and horn at 0.5 * 0.4 = 0.2.
  AudioMix::of(w).set(0.3f, 0.4f);
  EXPECT_FLOAT_EQ(horn->heard_volume(), 0.2f);
  EXPECT_FLOAT_EQ(tune->heard_volume(), 0.3f);
  // Drops whatever was recorded while the scene was set up, so that the indexes below match the
  // three calls.
  l.audio().clear_events();
  horn->play();
  tune->play();
  horn->play_one_shot(&clip, 0.5f);
  const auto& e = l.audio().events();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_FLOAT_EQ(e[0].volume, 0.2f);
  EXPECT_FLOAT_EQ(e[1].volume, 0.3f);
  // A one-shot's own scale comes on top of the source's volume and its group: 0.5 * 0.5 * 0.4 =
  // 0.1.
  EXPECT_FLOAT_EQ(e[2].volume, 0.1f);
  AudioMix::of(w).set(2.0f, -1.0f);  // kept within 0..1
  EXPECT_FLOAT_EQ(tune->heard_volume(), 1.0f);
  EXPECT_FLOAT_EQ(horn->heard_volume(), 0.0f);
}

}  // namespace
}  // namespace r20::test
