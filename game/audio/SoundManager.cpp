/*
 * Plays music and effects by number on two separate sources. The first instance stores itself in
 * the shared soundManager reference, through which other scripts reach it, and starts the menu
 * music on its first frame. musicVol and soundVol hold the chosen levels: the toggles change them,
 * and each new music or effect copies its level to its source. PlaySound may mute the music
 * source, and PlayMusic with a listed number lifts that mute.
 */
#include "game/audio/SoundManager.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/shell/PlayerSettings.h"

namespace r20 {


// The first manager of the run stays; a later one (its scene loaded again) removes itself.
void SoundManager::on_create() {
  if (!soundManager) soundManager = Ref<SoundManager>(this);
  else if (soundManager.get() != this) world().destroy(&object());
  object().mark_survive();
}

void SoundManager::on_start() {
  musicVol = 1.0f;
  soundVol = 1.0f;
  isMusicON = true;
  isSoundON = true;
  // The player's settings (volumes, full screen) from the first music on.
  PlayerSettings::of(world()).apply();
  PlayMusic(0);
}

// Number 2 has no clip, so like any unlisted number it restarts the current clip and leaves mute
// and volume as they are.
void SoundManager::PlayMusic(std::int32_t musicID) {
  AudioSource* music = musicAudioSource.get();
  if (!music) return;
  AudioClip* clip = nullptr;
  switch (musicID) {
    case 0: clip = mainMenuMusic; break;
    case 1: clip = gamePlayMusic; break;
    case 3: clip = hahahahah; break;
    default:  // restart with whatever the source has
      music->play();
      return;
  }
  music->clip = clip;
  // Undoes the mute set by a fail or complete jingle. Music switched off by the player stays
  // silent all the same, because musicVol is then 0.
  music->mute = false;
  music->volume = musicVol;
  music->play();
}

void SoundManager::PlaySound(std::int32_t soundID) {
  // Keeps the index inside the six-entry table below, whose order is the effect number: 1 is fail
  // and 2 is complete.
  if (soundID < 0 || soundID > 5) return;
  AudioClip* const clips[] = {buttonSound, levelFailSound, levelCompleteSound,
                              doorOpenSound, doorCloseSound, Animationplay};
  // Fail and complete jingles silence the music until the next music is chosen.
  if ((soundID == 1 || soundID == 2) && musicAudioSource) musicAudioSource->set_mute(true);
  start_sequence(PlaySoundWithDelay(clips[soundID], 0.0f, 1.0f, soundVol));
}

Sequence SoundManager::PlaySoundWithDelay(AudioClip* pAudioClip, float delay, float pitch, float vol) {
  co_await seconds(delay);
  // The source is fetched after the wait, not before it. Effects share this one source, so a new
  // effect replaces the clip of the last.
  if (AudioSource* fx = soundAudioSource.get()) {
    fx->clip = pAudioClip;
    fx->pitch = pitch;
    fx->volume = vol;
    fx->play();
  }
}

namespace {
// Full volume to silence or back; the source plays on, at the new volume.
std::int32_t toggle(float& volume, bool& on, AudioSource* source) {
  // The flag comes from the old volume, so it must be set first. From 1.0 the result is off, 0.0
  // and a return of 0; the next call gives 1.0 and 1. A partial volume such as 0.4 also goes to 0
  // first.
  on = !(volume > 0);
  volume = on ? 1.0f : 0.0f;
  if (source) source->set_volume(volume);
  return static_cast<std::int32_t>(volume);
}
}  // namespace

std::int32_t SoundManager::ToggleMusicVolum() { return toggle(musicVol, isMusicON, musicAudioSource.get()); }
std::int32_t SoundManager::ToggleSoundVolum() { return toggle(soundVol, isSoundON, soundAudioSource.get()); }

void SoundManager::reflect(TypeBuilder<SoundManager>& t) {
  t.static_field("soundManager", &SoundManager::soundManager)
      .field("mainMenuMusic", &SoundManager::mainMenuMusic)
      .field("gamePlayMusic", &SoundManager::gamePlayMusic)
      .field("hahahahah", &SoundManager::hahahahah)
      .field("buttonSound", &SoundManager::buttonSound)
      .field("levelCompleteSound", &SoundManager::levelCompleteSound)
      .field("levelFailSound", &SoundManager::levelFailSound)
      .field("doorOpenSound", &SoundManager::doorOpenSound)
      .field("doorCloseSound", &SoundManager::doorCloseSound)
      .field("Animationplay", &SoundManager::Animationplay)
      .field("musicAudioSource", &SoundManager::musicAudioSource)
      .field("soundAudioSource", &SoundManager::soundAudioSource)
      .field("musicVol", &SoundManager::musicVol)
      .field("soundVol", &SoundManager::soundVol)
      .field("isMusicON", &SoundManager::isMusicON)
      .field("isSoundON", &SoundManager::isSoundON)
      .op("PlayMusic", &SoundManager::PlayMusic)
      .op("PlaySound", &SoundManager::PlaySound)
      .op("ToggleMusicVolum", &SoundManager::ToggleMusicVolum)
      .op("ToggleSoundVolum", &SoundManager::ToggleSoundVolum)
      .op("isMusicOnOff", &SoundManager::isMusicOnOff)
      .op("isSoundOnOff", &SoundManager::isSoundOnOff);
}

}  // namespace r20
