/*
 * Exercises two audio backends through the AudioBackend interface. The silent tests build clips in
 * memory and step time themselves with run(), so machine speed has no part in their results. The
 * SDL tests name clips in the source tree's assets and open the mixer with open_sdl(), then cast
 * the result to SdlMixerAudio, because a failed open gives back a SilentAudio instead of null. A
 * test's backend has to be destroyed before the next test opens a mixer, since a second one is
 * refused while the device is held.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/sdl_mixer_audio.h"

namespace r20 {
namespace {

AudioClip timed_clip(const char* name, float length) {
  AudioClip c;
  c.name = name;
  c.length = length;
  return c;
}

// Leaves length unset; the SDL backend fills it in from the decoded file once the clip is played.
AudioClip game_sound(const char* name) {
  AudioClip c;
  c.name = name;
  c.path = std::string(R20_SOURCE_DIR "/assets/sounds/") + name + ".wav";
  return c;
}

// Frame by frame, as the engine calls it.
void run(AudioBackend& audio, float seconds) {
  // Rounded, not truncated, so that a product landing just under a whole number does not lose a
  // frame: 0.2 s gives 12 updates and 1.25 s gives 75.
  for (long i = 0, n = std::lround(seconds * 60); i < n; ++i) audio.update(1.0f / 60.0f);
}

TEST(Audio, SilentVoiceClockFollowsTheClip) {
  struct Case {
    const char* what;
    float length;
    bool loop;
    float run;
    bool playing;
  };
  // The run times keep well clear of the clip's length, so the rounding error of adding up 1/60 s
  // steps cannot flip a result. The last case runs no update at all: play() alone must leave a
  // clip of no length not playing.
  const Case cases[] = {
      {"midway through", 1.0f, false, 0.5f, true},
      {"after its length", 1.0f, false, 1.25f, false},
      {"looping far past its length", 1.0f, true, 10.0f, true},
      {"a clip of no length", 0.0f, false, 0.0f, false},
  };
  for (const Case& c : cases) {
    SilentAudio audio;
    const AudioClip clip = timed_clip("c", c.length);
    audio.play(1, &clip, 1.0f, 1.0f, false, c.loop);
    run(audio, c.run);
    EXPECT_EQ(audio.is_playing(1), c.playing) << c.what;
  }
}

TEST(Audio, SilentPlayOnTheSameVoiceReplaces) {
  SilentAudio audio;
  const AudioClip long_clip = timed_clip("long", 2.0f), short_clip = timed_clip("short", 0.5f);
  audio.play(7, &long_clip, 1.0f, 1.0f, false, false);
  audio.play(7, &short_clip, 0.5f, 1.5f, true, false);
  run(audio, 0.25f);
  // 0.25 s have gone by, or 0.375 s of the clip if its pitch of 1.5 counts, so the 0.5 s clip is
  // still sounding either way.
  EXPECT_TRUE(audio.is_playing(7));
  run(audio, 0.5f);  // the short clip is over; the long one must have gone with the replacement
  EXPECT_FALSE(audio.is_playing(7));
  EXPECT_EQ(audio.one_shots_playing(), 0);
  // Two calls, two events: replacing a voice records no Stop, so the last event is the second play
  // with the values passed to it.
  ASSERT_EQ(audio.events().size(), 2u);
  const SilentAudio::Event& last = audio.events().back();
  EXPECT_EQ(last.kind, SilentAudio::Event::Play);
  EXPECT_EQ(last.voice, 7u);
  EXPECT_EQ(last.clip, "short");
  EXPECT_FLOAT_EQ(last.volume, 0.5f);
  EXPECT_FLOAT_EQ(last.pitch, 1.5f);
  EXPECT_TRUE(last.mute);
}

TEST(Audio, SilentOneShotsOverlapUntilEachEnds) {
  SilentAudio audio;
  const AudioClip horn = timed_clip("horn", 0.5f);
  audio.play_one_shot(10, &horn, 0.7f);
  run(audio, 0.2f);
  audio.play_one_shot(11, &horn, 0.7f);
  EXPECT_EQ(audio.one_shots_playing(), 2);
  run(audio, 0.4f);  // the first has ended, the second has 0.1 s left
  EXPECT_EQ(audio.one_shots_playing(), 1);
  EXPECT_TRUE(audio.is_playing(11));
  run(audio, 0.2f);
  EXPECT_EQ(audio.one_shots_playing(), 0);
  // A clip that runs out leaves no event; the list holds just the two calls.
  ASSERT_EQ(audio.events().size(), 2u);
  for (const auto& e : audio.events()) {
    EXPECT_EQ(e.kind, SilentAudio::Event::OneShot);
    EXPECT_FLOAT_EQ(e.volume, 0.7f);
  }
}

TEST(Audio, SilentStopEndsOnlyThatVoice) {
  SilentAudio audio;
  const AudioClip music = timed_clip("music", 8.0f);
  // Both voices loop the same clip, so neither can end by itself and stop() has to go by voice,
  // not by clip.
  audio.play(3, &music, 1.0f, 1.0f, false, true);
  audio.play(4, &music, 1.0f, 1.0f, false, true);
  audio.stop(3);
  EXPECT_FALSE(audio.is_playing(3));
  EXPECT_TRUE(audio.is_playing(4));
  EXPECT_EQ(audio.events().back().kind, SilentAudio::Event::Stop);
  EXPECT_EQ(audio.events().back().voice, 3u);
}

// The SDL tests run on SDL's dummy driver, which mixes in real time without a sound card.
std::unique_ptr<AudioBackend> open_sdl(std::string* why) {
  // The 0 keeps a driver that the environment already names. Either way the variable is set
  // afterwards, which the fallback test relies on when it reads it back.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return SdlMixerAudio::create_or_silent(why);
}

TEST(Audio, SdlFallsBackToSilenceWhenNoDeviceOpens) {
  std::string why;
  auto first = open_sdl(&why);
  ASSERT_NE(dynamic_cast<SdlMixerAudio*>(first.get()), nullptr) << why;
  EXPECT_TRUE(why.empty());
  auto second = SdlMixerAudio::create_or_silent(&why);  // the device is taken
  EXPECT_NE(dynamic_cast<SilentAudio*>(second.get()), nullptr);
  EXPECT_NE(why.find("already open"), std::string::npos) << why;
  // Frees the device; otherwise the next attempt could fail for being already open and never get
  // as far as the driver's name.
  first.reset();

  // Copied into a string because the setenv below may invalidate the pointer getenv returned.
  const std::string driver = std::getenv("SDL_AUDIODRIVER");
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto fallback = SdlMixerAudio::create_or_silent(&why);
  // Put back before the checks, so that later tests in the same process can open the mixer again.
  setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
  EXPECT_NE(dynamic_cast<SilentAudio*>(fallback.get()), nullptr);
  EXPECT_FALSE(why.empty());
}

TEST(Audio, SdlPlaysAGameClipUntilStopped) {
  std::string why;
  auto audio = open_sdl(&why);
  ASSERT_NE(dynamic_cast<SdlMixerAudio*>(audio.get()), nullptr) << why;
  AudioClip horn = game_sound("horn");
  // Looped, since the clip lasts half a second and a slow machine could otherwise reach its end
  // before the next line looks.
  audio->play(1, &horn, 1.0f, 1.0f, false, true);
  EXPECT_TRUE(audio->is_playing(1));
  EXPECT_NEAR(horn.length, 0.5f, 0.01f);  // read from the decoded file
  EXPECT_NE(horn.backend_data, nullptr);
  audio->stop(1);
  EXPECT_FALSE(audio->is_playing(1));
}

TEST(Audio, SdlChannelVolumeFollowsVolumeMuteAndMaster) {
  std::string why;
  auto audio = open_sdl(&why);
  auto* sdl = dynamic_cast<SdlMixerAudio*>(audio.get());
  ASSERT_NE(sdl, nullptr) << why;
  AudioClip engine = game_sound("engine_loop");
  audio->play(1, &engine, 1.0f, 1.0f, false, true);
  struct Case {
    float volume;
    bool mute;
    float master;
    int channel;
  };
  // The channel value is volume times master times 128, SDL_mixer's full volume, or 0 when muted:
  // 0.5 * 0.5 * 128 = 32. A volume of 2.0 is held at 128.
  const Case cases[] = {{1.0f, false, 1.0f, 128}, {0.5f, false, 1.0f, 64}, {1.0f, true, 1.0f, 0},
                        {1.0f, false, 0.25f, 32}, {0.5f, false, 0.5f, 32}, {1.0f, false, 0.0f, 0},
                        {2.0f, false, 1.0f, 128}};
  for (const Case& c : cases) {
    audio->set_master_volume(c.master);
    audio->set_params(1, c.volume, 1.0f, c.mute);
    EXPECT_EQ(sdl->channel_volume(1), c.channel) << c.volume << " mute=" << c.mute << " master=" << c.master;
    EXPECT_TRUE(audio->is_playing(1)) << "muted or silenced voices keep playing";
  }
  audio->set_master_volume(0.5f);
  AudioClip click = game_sound("button_click");
  audio->play_one_shot(2, &click, 0.5f);
  // A master volume set before the one-shot starts counts from its first moment: 0.5 * 0.5 * 128 =
  // 32.
  EXPECT_EQ(sdl->channel_volume(2), 32);
}

// The device the mixer opened (the only one open in a test), or 0.
SDL_AudioDeviceID mixer_device() {
  // SDL reports an id that is not open as stopped, so ids can be probed blindly; an open device
  // shows as playing or paused. 0 is never a valid id.
  for (SDL_AudioDeviceID id = 1; id < 64; ++id)
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
  return 0;
}

TEST(Audio, SdlVoiceThatEndedDoesNotClaimItsReusedChannel) {
  std::string why;
  auto audio = open_sdl(&why);
  ASSERT_NE(dynamic_cast<SdlMixerAudio*>(audio.get()), nullptr) << why;
  AudioClip click = game_sound("button_click"), horn = game_sound("horn");
  // The mixer runs in real time on its own thread: held still while the three sounds start, so
  // that a loaded machine cannot let the 0.1 s click end before it is seen playing.
  const SDL_AudioDeviceID device = mixer_device();
  ASSERT_NE(device, 0u);
  SDL_PauseAudioDevice(device, 1);
  audio->play(20, &click, 1.0f, 1.0f, false, false);
  audio->play_one_shot(21, &horn, 1.0f);
  audio->play_one_shot(22, &horn, 1.0f);
  EXPECT_TRUE(audio->is_playing(20));
  EXPECT_TRUE(audio->is_playing(21));
  EXPECT_TRUE(audio->is_playing(22));
  SDL_PauseAudioDevice(device, 0);
  // The click ends on its own; the wait is generous (a loaded machine mixes late), never the
  // thing being checked.
  for (int i = 0; i < 3000 && audio->is_playing(20); ++i) SDL_Delay(10);
  // An assert, because the rest proves nothing while the click still sounds. The wait above gives
  // up after 3000 * 10 ms, about 30 s.
  ASSERT_FALSE(audio->is_playing(20));
  AudioClip music = game_sound("menu_music");
  audio->play(23, &music, 1.0f, 1.0f, false, true);  // takes the click's idle channel
  EXPECT_TRUE(audio->is_playing(23));
  // Voice 23 now keeps that channel busy, so a backend that asked only whether the channel is
  // playing would wrongly say yes for voice 20.
  EXPECT_FALSE(audio->is_playing(20));
}

TEST(Audio, SdlMissingClipsPlaySilenceAndWarnOnce) {
  std::string why;
  auto audio = open_sdl(&why);
  auto* sdl = dynamic_cast<SdlMixerAudio*>(audio.get());
  ASSERT_NE(sdl, nullptr) << why;
  std::vector<std::string> warnings;
  sdl->set_warning_sink([&](const std::string& line) { warnings.push_back(line); });
  // The second clip has a length but no path. SilentAudio would run its clock; the SDL backend has
  // nothing to decode and must not report it as playing.
  AudioClip missing = game_sound("no_such_clip"), empty = timed_clip("empty", 1.0f);
  for (int i = 0; i < 3; ++i) {
    audio->play(1, &missing, 1.0f, 1.0f, false, false);
    audio->play_one_shot(2, &missing, 1.0f);
    audio->play(3, &empty, 1.0f, 1.0f, false, true);
    audio->play(4, nullptr, 1.0f, 1.0f, false, true);
  }
  for (VoiceId v : {1, 2, 3, 4}) EXPECT_FALSE(audio->is_playing(v)) << v;
  // Six of the twelve calls use the missing file and share one warning; the clip without a path
  // and the null clip add none.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("no_such_clip.wav"), std::string::npos) << warnings[0];
}

}  // namespace
}  // namespace r20
