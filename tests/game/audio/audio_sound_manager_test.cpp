// The sound manager, the click and the horns, on a rig built in code: a manager object with its
// music and effects sources as children, as the start-up scene has it.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/scene/assets.h"
#include "engine/ui/widgets.h"
#include "game/audio/Button_Sound.h"
#include "game/audio/SoundManager.h"
#include "game/audio/hornsound.h"
#include "game/audio/playhorn.h"
#include "tests/helpers/launch.h"

namespace r20 {
namespace {

using test::Launch;

// Checks the sound manager, the click sound and the horns by stepping a launch frame by frame and
// reading back source state and the audio event record. The manager tests build a SoundRig, which
// wires a manager to its two sources, while the button and horn tests put their objects straight
// into a Launch. The manager is also reached through Instance(), so a second one in the same world
// competes with the first. An effect asked for between frames reaches its source on the next
// frame, so those tests go request, frame, check.
struct SoundRig {
  Launch l;
  SoundManager* sm = nullptr;
  AudioSource* music = nullptr;
  AudioSource* fx = nullptr;

  // The body runs after l and the null pointers are initialised, so add_manager can use the world
  // and fill music and fx.
  SoundRig() { sm = add_manager(&music, &fx); }

  // Builds the whole tree and fills every clip and source field before adopt hands it to the
  // world, so no frame can run on a half-wired manager. It can be called again on the same rig to
  // add a rival manager.
  SoundManager* add_manager(AudioSource** music_out, AudioSource** fx_out) {
    World& w = l.world();
    SceneObject* root = w.create_object("SoundManager");
    auto* m = w.create_object("MusicSource", root)->add_component<AudioSource>();
    auto* e = w.create_object("EffectsSource", root)->add_component<AudioSource>();
    m->loop = true;
    auto* s = root->add_component<SoundManager>();
    AssetDb& a = w.assets();
    s->mainMenuMusic = a.clip("menu_music");
    s->gamePlayMusic = a.clip("gameplay_music");
    s->hahahahah = a.clip("laugh_music");
    s->buttonSound = a.clip("button_click");
    s->levelFailSound = a.clip("level_fail");
    s->levelCompleteSound = a.clip("level_complete");
    s->doorOpenSound = a.clip("door_open");
    s->doorCloseSound = a.clip("door_close");
    s->Animationplay = a.clip("animation_play");
    s->musicAudioSource = m;
    s->soundAudioSource = e;
    w.adopt(root);
    // Callers may pass null for either output. The second-manager test does, which leaves music
    // and fx pointing at the first manager's sources.
    if (music_out) *music_out = m;
    if (fx_out) *fx_out = e;
    return s;
  }
  // A source without a clip reads as "none", so tests can compare names without checking for null
  // first.
  static std::string clip(const AudioSource* s) { return s->clip ? s->clip->name : "none"; }
};

TEST(AudioSoundManager, RegistersSurvivesAndStartsTheMenuMusic) {
  SoundRig r;
  // Checked before any frame has run, so registration has to happen while the rig is being built.
  EXPECT_EQ(SoundManager::Instance(), r.sm);
  EXPECT_TRUE(r.sm->object().survives());
  r.l.frames(1);
  EXPECT_EQ(r.music->describe(), "clip=menu_music playing=true mute=false volume=1");
  EXPECT_TRUE(r.sm->isMusicOnOff());
  EXPECT_TRUE(r.sm->isSoundOnOff());
}

TEST(AudioSoundManager, ASecondManagerRemovesItselfAndTheFirstKeepsPlaying) {
  SoundRig r;
  r.l.frames(1);
  // Moves off the menu music first: if the second manager restarted the menu music, the clip name
  // checked below would give it away.
  r.sm->PlayMusic(1);
  SoundManager* second = r.add_manager(nullptr, nullptr);
  // The object is gone after the next frame, so the test keeps an ObjectRef, which turns false,
  // and doesn't touch the raw pointer again.
  ObjectRef second_object = second->object().ref();
  r.l.frames(1);
  EXPECT_FALSE(second_object);  // removed at the end of its first frame
  EXPECT_EQ(SoundManager::Instance(), r.sm);
  EXPECT_EQ(SoundRig::clip(r.music), "gameplay_music");
  EXPECT_TRUE(r.music->is_playing());
}

TEST(AudioSoundManager, EffectsStartOnTheNextFrameWithTheirClip) {
  struct Case {
    int id;
    const char* clip;  // "none": nothing starts
    bool mutes_music;
  };
  // Ids 0 to 5 each have a clip, and -1 and 6 sit just outside both ends and must start nothing.
  // Only 1 and 2, the end-of-level jingles, mute the music.
  const Case cases[] = {
      {0, "button_click", false}, {1, "level_fail", true},     {2, "level_complete", true},
      {3, "door_open", false},    {4, "door_close", false},    {5, "animation_play", false},
      {-1, "none", false},        {6, "none", false},
  };
  for (const Case& c : cases) {
    // A new rig for each case, because the mute left by id 1 or 2 would otherwise carry over into
    // the next row.
    SoundRig r;
    r.l.frames(1);
    r.sm->PlaySound(c.id);
    EXPECT_EQ(SoundRig::clip(r.fx), "none") << c.id << ": not before the next frame";
    // Muting takes effect inside the call while the clip waits a frame: after PlaySound(1) the
    // music is already muted and the effects clip is still "none".
    EXPECT_EQ(r.music->mute, c.mutes_music) << c.id;
    r.l.frames(1);
    EXPECT_EQ(SoundRig::clip(r.fx), c.clip) << c.id;
    // The conversion to std::string makes this compare text, not two char pointers.
    EXPECT_EQ(r.fx->is_playing(), std::string(c.clip) != "none") << c.id;
    EXPECT_FLOAT_EQ(r.fx->pitch, 1.0f);
  }
}

TEST(AudioSoundManager, TwoEffectsInOneFrameLeaveOnlyTheLater) {
  SoundRig r;
  r.l.frames(1);
  r.sm->PlaySound(3);
  r.sm->PlaySound(4);
  // Cleared after both requests and before the frame, so the list holds only what the frame itself
  // starts.
  r.l.audio().clear_events();
  r.l.frames(1);
  std::vector<std::string> started;
  for (const auto& e : r.l.audio().events())
    if (e.kind == SilentAudio::Event::Play) started.push_back(e.clip);
  EXPECT_EQ(started, (std::vector<std::string>{"door_open", "door_close"}));  // the later replaces
  EXPECT_EQ(SoundRig::clip(r.fx), "door_close");
  EXPECT_TRUE(r.fx->is_playing());
}

TEST(AudioSoundManager, AFailJingleMutesTheMusicUntilAMusicIsChosen) {
  SoundRig r;
  r.l.frames(1);
  r.sm->PlaySound(1);
  r.l.frames(1);
  // With the record emptied, the last event below can only come from PlayMusic(2).
  r.l.audio().clear_events();
  r.sm->PlayMusic(2);  // restarts as it is: still muted
  // An ASSERT, because back() on an empty list would be undefined.
  ASSERT_FALSE(r.l.audio().events().empty());
  EXPECT_EQ(r.l.audio().events().back().clip, "menu_music");
  EXPECT_TRUE(r.l.audio().events().back().mute);
  EXPECT_TRUE(r.music->mute);
  // Unlike index 2, index 0 picks a clip and lifts the mute, even though the clip is the one
  // already playing.
  r.sm->PlayMusic(0);
  EXPECT_EQ(r.music->describe(), "clip=menu_music playing=true mute=false volume=1");
}

TEST(AudioSoundManager, TogglesSwitchOffThenOnAndEffectsPlayAtTheirVolume) {
  SoundRig r;
  r.l.frames(1);
  // Each toggle returns the new state as 1 or 0, and the music source's volume follows at once,
  // without a frame.
  EXPECT_EQ(r.sm->ToggleMusicVolum(), 0);
  EXPECT_FALSE(r.sm->isMusicOnOff());
  EXPECT_FLOAT_EQ(r.music->volume, 0.0f);
  EXPECT_EQ(r.sm->ToggleMusicVolum(), 1);
  EXPECT_TRUE(r.sm->isMusicOnOff());
  EXPECT_FLOAT_EQ(r.music->volume, 1.0f);

  EXPECT_EQ(r.sm->ToggleSoundVolum(), 0);
  EXPECT_FALSE(r.sm->isSoundOnOff());
  r.sm->PlaySound(0);  // still started, at volume 0
  r.l.frames(1);
  EXPECT_EQ(r.fx->describe(), "clip=button_click playing=true mute=false volume=0");
  EXPECT_EQ(r.sm->ToggleSoundVolum(), 1);
  r.sm->PlaySound(0);
  r.l.frames(1);
  EXPECT_FLOAT_EQ(r.fx->volume, 1.0f);
  // The master volume is the engine's; the manager's toggles never touch it.
  EXPECT_FLOAT_EQ(r.l->master_volume(), 1.0f);
}

// A control with Button_Sound clicks through the scene's "Button_Sound" object, on press only.
TEST(AudioButtons, ClickSoundsOnPressThroughTheNamedObject) {
  // Runs with and without the "Button_Sound" object. Without it a press must pass quietly, with no
  // audio event.
  for (bool has_clicker : {true, false}) {
    Launch l;
    World& w = l.world();
    AudioSource* click = nullptr;
    if (has_clicker) {
      click = w.create_object("Button_Sound")->add_component<AudioSource>();
      click->clip = w.assets().clip("button_click");
      // Adopted before the control, so the named object is already in the world when Button_Sound
      // gets its first frame.
      w.adopt(&click->object());
    }
    SceneObject* control = w.create_object("PlayButton");
    auto* button = control->add_component<Button>();
    control->add_component<Button_Sound>();
    w.adopt(control);
    l.frames(1);
    button->pointer_down();
    if (!has_clicker) {
      EXPECT_TRUE(l.audio().events().empty());
      continue;
    }
    EXPECT_TRUE(click->is_playing());
    // Drops the press's own event, so anything in the record afterwards would come from the
    // release.
    l.audio().clear_events();
    button->pointer_up();
    EXPECT_TRUE(l.audio().events().empty()) << "nothing on release";
  }
}

TEST(AudioButtons, HornsOverlap) {
  Launch l;
  World& w = l.world();
  // The horn button: its own source appears on its first frame, the click sounds the horn.
  SceneObject* horn_button = w.create_object("HornButton");
  auto* horn = horn_button->add_component<hornsound>();
  horn->Sound = w.assets().clip("horn");
  auto* button = horn_button->add_component<Button>();
  w.adopt(horn_button);
  // A traffic car's horn.
  SceneObject* traffic = w.create_object("horn");
  auto* traffic_source = traffic->add_component<AudioSource>();
  auto* ph = traffic->add_component<playhorn>();
  ph->impact = w.assets().clip("traffic_horn");
  ph->audio = traffic_source;
  w.adopt(traffic);
  l.frames(1);

  auto* source = horn_button->get_component<AudioSource>();
  ASSERT_NE(source, nullptr);
  // The source wasn't added by the test: hornsound made it and gave it the clip from Sound.
  EXPECT_EQ(source->clip, horn->Sound);
  EXPECT_FALSE(source->playOnAwake);

  // Binds the click by hand: the object, the script on it, and the operation looked up by name in
  // the script's type information.
  const TypeInfo* t = w.registry().find("hornsound");
  ClickBinding b;
  b.target_object = horn_button->ref();
  b.target = horn;
  b.op = t->op("playSound");
  button->onClick.push_back(b);
  button->click();
  button->click();
  // No frame runs between the clicks, so a count of 2 shows the second horn sounding over the
  // first instead of replacing it.
  EXPECT_EQ(l.audio().one_shots_playing(), 2);

  l.audio().clear_events();
  ph->playhorn1();
  ph->playhorn1();
  // The count is for the whole launch: two button horns still playing plus two traffic horns. The
  // event list was cleared, so it holds just the last two.
  EXPECT_EQ(l.audio().one_shots_playing(), 4);
  ASSERT_EQ(l.audio().events().size(), 2u);
  for (const auto& e : l.audio().events()) {
    EXPECT_EQ(e.clip, "traffic_horn");
    EXPECT_FLOAT_EQ(e.volume, 0.7f);
  }
}

}  // namespace
}  // namespace r20
