// make_sounds: synthesises every clip the game plays and writes them as 16-bit mono WAV files.
//   make_sounds OUT_DIR
// Everything is built from sines, filtered noise and envelopes with fixed noise seeds, so every
// run writes the same bytes. Music loops wrap the tails of their last notes (and their echo)
// onto their start, so they loop without a seam.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kTau = 6.283185307179586;
constexpr int kRate = 22050;  // half the CD rate: plenty for game sounds, and half the bytes

using Samples = std::vector<float>;
using Pair = std::pair<double, double>;

int samples_for(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
double time_of(std::size_t i) { return static_cast<double>(i) / kRate; }
double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// xorshift32: reproducible noise.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
  double operator()() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

// Cookbook biquad. Coefficients may be set again every sample for sweeps.
class Biquad {
 public:
  enum Kind { Low, High, Band };
  Biquad() = default;
  Biquad(Kind kind, double fc, double q) { set(kind, fc, q); }
  void set(Kind kind, double fc, double q) {
    fc = std::clamp(fc, 20.0, kRate * 0.45);
    const double w = kTau * fc / kRate, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    switch (kind) {
      case Low: b0_ = (1 - cw) / 2; b1_ = 1 - cw; b2_ = b0_; break;
      case High: b0_ = (1 + cw) / 2; b1_ = -(1 + cw); b2_ = b0_; break;
      case Band: b0_ = alpha; b1_ = 0; b2_ = -alpha; break;  // 0 dB at the centre
    }
    b0_ /= a0; b1_ /= a0; b2_ /= a0;
    a1_ = -2 * cw / a0;
    a2_ = (1 - alpha) / a0;
  }
  double operator()(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_; x1_ = x; y2_ = y1_; y1_ = y;
    return y;
  }

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Linear attack, then an exponential decay with time constant `tau`.
double perc(double t, double attack, double tau) {
  return t < attack ? t / attack : std::exp(-(t - attack) / tau);
}
// Fades in over `attack`, holds until `hold`, then fades out linearly over `release`.
double gate(double t, double attack, double hold, double release) {
  const double in = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  const double out = t <= hold ? 1.0 : std::max(0.0, 1.0 - (t - hold) / release);
  return in * out;
}

// Sum of harmonics of `phase` (in cycles), stopping well below Nyquist so nothing aliases.
template <class Level>
double harmonics(double phase, double freq, int max_k, Level level) {
  double v = 0;
  for (int k = 1; k <= max_k && k * freq < kRate * 0.42; ++k)
    v += level(k) * std::sin(kTau * k * phase);
  return v;
}
double saw_level(int k) { return 1.0 / k; }

// Keeps an oscillator's phase in [0, 1) so long notes stay precise.
void advance(double& phase, double freq) {
  phase += freq / kRate;
  phase -= std::floor(phase);
}

// Renders `seconds` of sound from a function of (time, sample index).
Samples render(double seconds, const std::function<double(double)>& f) {
  Samples out(samples_for(seconds));
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(f(time_of(i)));
  return out;
}

// A clip being built. A looping clip wraps whatever sounds past its end onto its start.
struct Track {
  Samples s;
  bool loop;
  Track(double seconds, bool looping) : s(samples_for(seconds)), loop(looping) {}

  void mix(double at, const Samples& v, double gain = 1.0) {
    const std::size_t n = s.size();
    std::size_t j = static_cast<std::size_t>(samples_for(at));
    for (float x : v) {
      if (loop) j %= n;
      else if (j >= n) break;
      s[j++] += static_cast<float>(x * gain);
    }
  }
  // Runs a stateful filter over the clip. A loop goes round three times and keeps the last
  // round, so the filter's memory (an echo tail) carries across the seam.
  template <class Filter>
  void process(Filter f) {
    const Samples in = s;
    const int rounds = loop ? 3 : 1;
    for (int r = 0; r < rounds; ++r)
      for (std::size_t i = 0; i < in.size(); ++i) s[i] = static_cast<float>(f(in[i]));
  }
};

// Feedback echo that gives the music some room.
class Echo {
 public:
  Echo(double seconds, double feedback, double wet)
      : line_(samples_for(seconds), 0.0), feedback_(feedback), wet_(wet) {}
  double operator()(double x) {
    const double d = line_[pos_];
    line_[pos_] = x + d * feedback_;
    pos_ = (pos_ + 1) % line_.size();
    return x + d * wet_;
  }

 private:
  std::vector<double> line_;
  std::size_t pos_ = 0;
  double feedback_, wet_;
};

// ---- Instruments: each renders one note of `hold` seconds plus its own release. ----

// Electric piano: two-operator FM whose brightness fades as the note rings.
Samples epiano(double f, double hold) {
  return render(hold + 0.3, [=](double t) {
    const double index = 1.4 * std::exp(-t / 0.25);
    return std::sin(kTau * f * t + index * std::sin(kTau * f * t)) * perc(t, 0.003, 1.0) *
           gate(t, 0, hold, 0.3);
  });
}

// Mallet: a bright FM strike (modulator two octaves up) that settles into a sine. High notes
// get a gentler strike so the sidebands stay below Nyquist.
Samples mallet(double f, double hold) {
  return render(hold + 0.35, [=](double t) {
    const double index = 1.1 * std::min(1.0, 1000 / f) * std::exp(-t / 0.08);
    return std::sin(kTau * f * t + index * std::sin(kTau * 4 * f * t)) * perc(t, 0.002, 0.55) *
           gate(t, 0, hold, 0.35);
  });
}

// Soft pad: two slightly detuned, gently rolled-off saws with a slow swell.
Samples pad(double f, double hold) {
  double p1 = 0, p2 = 0.3;
  const auto level = [](int k) { return std::exp(-k / 4.0) / k; };
  return render(hold + 0.5, [=](double t) mutable {
    advance(p1, f * 1.003);
    advance(p2, f * 0.997);
    return 0.5 * (harmonics(p1, f, 14, level) + harmonics(p2, f, 14, level)) *
           gate(t, 0.12, hold, 0.5);
  });
}

// Round bass with an FM bite at the start of each note.
Samples bass(double f, double hold, double bite) {
  return render(hold + 0.05, [=](double t) {
    const double index = bite * std::exp(-t / 0.07);
    const double v = std::sin(kTau * f * t + index * std::sin(kTau * f * t)) +
                     0.3 * std::sin(kTau * 2 * f * t);
    return v * (0.45 + 0.55 * std::exp(-t / 0.25)) * gate(t, 0.004, hold, 0.05);
  });
}

// Lead: a hollow square-ish tone, low-passed, with vibrato that grows in.
Samples lead(double f, double hold) {
  double phase = 0;
  Biquad lp(Biquad::Low, 2600, 0.7);
  return render(hold + 0.1, [=](double t) mutable {
    advance(phase, f * (1 + 0.006 * std::sin(kTau * 5.5 * t) * std::min(1.0, t / 0.3)));
    const double v = harmonics(phase, f, 15, [](int k) { return k % 2 ? 1.0 / k : 0.2 / k; });
    return lp(v) * (0.7 + 0.3 * std::exp(-t / 0.2)) * gate(t, 0.01, hold, 0.1);
  });
}

// Kazoo: a buzzy saw that scoops up into each note and wobbles.
Samples kazoo(double f, double hold) {
  double phase = 0;
  Biquad formant(Biquad::Band, 950, 2.0), lp(Biquad::Low, 2800, 0.7);
  return render(hold + 0.06, [=](double t) mutable {
    const double bend = std::pow(2.0, -1.5 / 12 * std::exp(-t / 0.04));
    const double fr = f * bend * (1 + 0.012 * std::sin(kTau * 6.5 * t));
    advance(phase, fr);
    const double v = harmonics(phase, fr, 20, saw_level);
    return (0.8 * formant(v) + 0.35 * lp(v)) * gate(t, 0.015, hold, 0.06);
  });
}

// Tuba: a round low note for the "oom" of an oom-pah.
Samples tuba(double f, double hold) {
  return render(hold + 0.08, [=](double t) {
    const double fr = f * (1 - 0.02 * std::exp(-t / 0.03));
    const double v = std::sin(kTau * fr * t) + 0.45 * std::sin(kTau * 2 * fr * t) +
                     0.2 * std::sin(kTau * 3 * fr * t);
    return v * (0.6 + 0.4 * std::exp(-t / 0.1)) * gate(t, 0.02, hold, 0.08);
  });
}

// One "ha" of a cartoon laugh: a breathy h, then an "ah" vowel that slides down.
Samples ha(double f, double hold, Noise& noise) {
  double phase = 0;
  Biquad f1(Biquad::Band, 800, 4), f2(Biquad::Band, 1250, 5), breath(Biquad::Band, 1500, 1.5);
  return render(hold + 0.06, [=, &noise](double t) mutable {
    const double fr = f * (1 - 0.1 * std::min(1.0, t / (hold + 0.06)));
    advance(phase, fr);
    const double v = harmonics(phase, fr, 30, saw_level);
    const double voice = (f1(v) + 0.6 * f2(v) + 0.1 * v) * gate(t, 0.025, hold, 0.06);
    const double h = breath(noise()) * std::exp(-t / 0.02);
    return 1.6 * voice + 0.5 * h;
  });
}

// Brass: a saw whose brightness opens with the note, with a slight vibrato.
Samples brass(double f, double hold, double brightness) {
  double phase = 0;
  Biquad lp1, lp2;
  return render(hold + 0.25, [=](double t) mutable {
    const double env = gate(t, 0.03, hold, 0.25);
    advance(phase, f * (1 + 0.004 * std::sin(kTau * 5 * t) * std::min(1.0, t / 0.25)));
    const double fc = f * (1.5 + brightness * std::min(1.0, t / 0.06));
    lp1.set(Biquad::Low, fc, 0.8);
    lp2.set(Biquad::Low, fc * 1.5, 0.7);
    return lp2(lp1(harmonics(phase, f, 30, saw_level))) * env;
  });
}

// Bell with inharmonic partials; `tau` is how long it rings.
Samples bell(double f, double tau) {
  struct Partial { double ratio, level, decay; };
  static const Partial partials[] = {{1, 1, 1}, {2.0, 0.45, 0.6}, {2.76, 0.3, 0.4}, {5.4, 0.12, 0.15}};
  return render(tau * 4, [=](double t) {
    double v = 0;
    for (const auto& p : partials)
      if (p.ratio * f < kRate * 0.42) v += p.level * std::sin(kTau * p.ratio * f * t) * perc(t, 0.002, tau * p.decay);
    return v * gate(t, 0, tau * 3.5, tau * 0.5);
  });
}

// ---- Drums ----

Samples kick() {
  double phase = 0;
  return render(0.35, [=](double t) mutable {
    advance(phase, 45 + 110 * std::exp(-t / 0.035));
    return std::sin(kTau * phase) * perc(t, 0.001, 0.16) * gate(t, 0, 0.3, 0.05);
  });
}

Samples snare(Noise& noise, double tone_hz = 185) {
  Biquad hp(Biquad::High, 1200, 0.7), lp(Biquad::Low, 7000, 0.7);
  return render(0.25, [=, &noise](double t) mutable {
    const double body = 0.5 * std::sin(kTau * tone_hz * t) * perc(t, 0.001, 0.05);
    const double rattle = lp(hp(noise())) * perc(t, 0.001, 0.09);
    return (body + rattle) * gate(t, 0, 0.2, 0.05);
  });
}

Samples hat(Noise& noise, double tau) {
  Biquad hp(Biquad::High, 6500, 0.7);
  return render(tau * 4, [=, &noise](double t) mutable {
    return hp(noise()) * perc(t, 0.001, tau) * gate(t, 0, tau * 3.5, tau * 0.5);
  });
}

// ---- Music ----

struct Note {
  double beat, pitch, beats;
};

struct Song {
  double beat_seconds;
  Track track;
  Song(double bpm, int bars) : beat_seconds(60.0 / bpm), track(bars * 4 * 60.0 / bpm, true) {}
  double at(double beat) const { return beat * beat_seconds; }
  void play(const std::vector<Note>& notes, const std::function<Samples(double, double)>& voice,
            double gain) {
    for (const auto& n : notes)
      track.mix(at(n.beat), voice(midi_hz(n.pitch), n.beats * beat_seconds), gain);
  }
  Samples finish(double echo_beats, double feedback, double wet) {
    track.process(Echo(echo_beats * beat_seconds, feedback, wet));
    return track.s;
  }
};

struct Chord {
  double root;
  std::vector<double> notes;
};

// Calm and bright: C major, Cmaj7 - Am7 - Fmaj7 - G, a mallet tune over e-piano and pad.
Samples menu_music() {
  Song song(120, 8);
  Noise noise(11);
  const std::vector<Chord> chords = {
      {48, {60, 64, 67, 71}}, {45, {57, 60, 64, 67}}, {41, {57, 60, 64, 65}}, {43, {55, 59, 62, 67}},
      {48, {60, 64, 67, 71}}, {45, {57, 60, 64, 67}}, {50, {57, 60, 62, 65}}, {43, {55, 59, 62, 65}}};
  for (int bar = 0; bar < 8; ++bar) {
    const double b = bar * 4.0;
    const Chord& c = chords[bar];
    for (double n : c.notes) {
      song.track.mix(song.at(b), pad(midi_hz(n), song.at(3.8)), 0.035);
      for (auto [beat, len] : {Pair{0.0, 1.4}, Pair{1.5, 0.4}, Pair{2.5, 1.2}})
        song.track.mix(song.at(b + beat), epiano(midi_hz(n), song.at(len)), 0.06);
    }
    song.play({{b, c.root, 1.4}, {b + 1.5, c.root, 0.4}, {b + 2, c.root + 7, 0.9}, {b + 3, c.root + 12, 0.9}},
              [](double f, double hold) { return bass(f, hold, 0.6); }, 0.32);
    for (double beat : {0.0, 2.0}) song.track.mix(song.at(b + beat), kick(), 0.4);
    for (double beat : {1.0, 3.0}) song.track.mix(song.at(b + beat), snare(noise, 200), 0.12);
    for (int e = 0; e < 8; ++e) song.track.mix(song.at(b + e * 0.5), hat(noise, 0.03), e % 2 ? 0.09 : 0.05);
  }
  const std::vector<Note> tune = {
      {0, 76, 1}, {1, 79, .5}, {1.5, 81, .5}, {2, 79, 1}, {3, 76, 1},
      {4, 72, 1.5}, {5.5, 74, .5}, {6, 76, 1}, {7, 72, 1},
      {8, 69, 1}, {9, 72, .5}, {9.5, 74, .5}, {10, 76, 1.5}, {11.5, 79, .5},
      {12, 74, 2}, {14, 74, .5}, {14.5, 76, .5}, {15, 74, 1},
      {16, 79, 1}, {17, 76, .5}, {17.5, 79, .5}, {18, 84, 1.5}, {19.5, 83, .5},
      {20, 81, 1.5}, {21.5, 79, .5}, {22, 76, 1}, {23, 72, 1},
      {24, 74, 1}, {25, 77, .5}, {25.5, 76, .5}, {26, 74, 1}, {27, 69, 1},
      {28, 71, 1}, {29, 74, .5}, {29.5, 77, .5}, {30, 74, 1.5}};
  song.play(tune, mallet, 0.3);
  return song.finish(0.75, 0.3, 0.25);
}

// Driving: A minor, Am - F - C - G | Am - F - G - E, four on the floor, eighth-note bass,
// an arpeggio throughout and a lead in the second half.
Samples gameplay_music() {
  Song song(140, 8);
  Noise noise(23);
  const std::vector<Chord> chords = {
      {45, {57, 60, 64}}, {41, {53, 57, 60}}, {48, {60, 64, 67}}, {43, {55, 59, 62}},
      {45, {57, 60, 64}}, {41, {53, 57, 60}}, {43, {55, 59, 62}}, {40, {52, 56, 59}}};
  for (int bar = 0; bar < 8; ++bar) {
    const double b = bar * 4.0;
    const Chord& c = chords[bar];
    for (double n : c.notes) {
      song.track.mix(song.at(b), pad(midi_hz(n), song.at(3.8)), 0.03);
      for (int off = 0; off < 4; ++off)
        song.track.mix(song.at(b + off + 0.5), epiano(midi_hz(n + 12), song.at(0.2)), 0.035);
    }
    for (int e = 0; e < 8; ++e) {
      const double pitch = c.root + ((e == 2 || e == 6) ? 12 : 0);
      song.track.mix(song.at(b + e * 0.5), bass(midi_hz(pitch), song.at(0.4), 1.0), e % 2 ? 0.22 : 0.28);
    }
    const int arp[8] = {0, 1, 2, 3, 2, 1, 0, 1};
    for (int e = 0; e < 8; ++e) {
      const double n = arp[e] < 3 ? c.notes[arp[e]] + 12 : c.notes[0] + 24;
      song.track.mix(song.at(b + e * 0.5), mallet(midi_hz(n), song.at(0.3)), bar < 4 ? 0.1 : 0.06);
    }
    for (int beat = 0; beat < 4; ++beat) song.track.mix(song.at(b + beat), kick(), 0.5);
    if (bar % 4 == 3) song.track.mix(song.at(b + 3.5), kick(), 0.35);
    for (double beat : {1.0, 3.0}) song.track.mix(song.at(b + beat), snare(noise), 0.22);
    if (bar == 7)
      for (double beat : {3.25, 3.5, 3.75}) song.track.mix(song.at(b + beat), snare(noise), 0.13);
    for (int s = 0; s < 16; ++s)
      song.track.mix(song.at(b + s * 0.25), hat(noise, s == 14 ? 0.1 : 0.025), s % 2 ? 0.05 : 0.08);
  }
  const std::vector<Note> riff = {
      {16, 76, 1}, {17, 81, 1}, {18, 79, .5}, {18.5, 81, .5}, {19, 84, 1},
      {20, 81, 1.5}, {21.5, 79, .5}, {22, 77, 1}, {23, 76, 1},
      {24, 74, 1}, {25, 79, 1}, {26, 77, .5}, {26.5, 79, .5}, {27, 83, 1},
      {28, 80, 2}, {30, 76, 1}, {31, 71, 0.9}};
  song.play(riff, lead, 0.16);
  return song.finish(0.75, 0.25, 0.18);
}

// Silly: a fast oom-pah with a kazoo tune and two bars of cartoon laughing.
Samples laugh_music() {
  Song song(160, 8);
  Noise noise(37);
  const std::vector<Chord> chords = {
      {36, {60, 64, 67}}, {43, {59, 62, 67}}, {36, {60, 64, 67}}, {43, {59, 62, 65}},
      {41, {60, 65, 69}}, {36, {60, 64, 67}}, {43, {59, 62, 65}}, {36, {60, 64, 67}}};
  for (int bar = 0; bar < 8; ++bar) {
    const double b = bar * 4.0;
    const Chord& c = chords[bar];
    song.play({{b, c.root, 0.6}, {b + 2, c.root + 7, 0.6}}, tuba, 0.4);
    for (double beat : {1.0, 3.0}) {
      for (double n : c.notes) song.track.mix(song.at(b + beat), epiano(midi_hz(n), song.at(0.25)), 0.06);
      song.track.mix(song.at(b + beat), snare(noise, 240), 0.07);
    }
  }
  const std::vector<Note> tune = {
      {0, 67, .5}, {.5, 72, .5}, {1, 76, .5}, {1.5, 79, .5}, {2, 76, 1},
      {4, 77, .5}, {4.5, 76, .5}, {5, 74, .5}, {5.5, 71, .5}, {6, 67, 1.5},
      {8, 67, .5}, {8.5, 72, .5}, {9, 76, .5}, {9.5, 79, .5}, {10, 84, 1}, {11, 79, .5},
      {16, 69, .5}, {16.5, 72, .5}, {17, 77, 1}, {18, 76, .5}, {18.5, 77, .5}, {19, 81, 1},
      {20, 79, 1.5}, {21.5, 76, .5}, {22, 72, 1},
      {24, 74, .5}, {24.5, 76, .5}, {25, 77, .5}, {25.5, 78, .5}, {26, 79, 1}, {27, 71, 1}};
  song.play(tune, kazoo, 0.22);
  const std::vector<Note> laughs = {
      {12, 79, .3}, {12.5, 77, .3}, {13, 76, .3}, {13.5, 74, .3}, {14, 72, 1.2},
      {28, 84, .3}, {28.5, 81, .3}, {29, 79, .3}, {29.5, 76, .3}, {30, 72, 1.2}};
  song.play(laughs, [&](double f, double hold) { return ha(f, hold, noise); }, 0.2);
  return song.finish(0.5, 0.2, 0.12);
}

// ---- Effects ----

Samples button_click() {
  Noise noise(3);
  return render(0.1, [&](double t) {
    return 0.6 * std::sin(kTau * 1400 * t) * perc(t, 0.0005, 0.012) +
           0.3 * std::sin(kTau * 2500 * t) * perc(t, 0.0005, 0.006) +
           0.1 * noise() * perc(t, 0.0003, 0.002);
  });
}

Samples countdown_beep() {
  return render(0.25, [](double t) {
    return (std::sin(kTau * 880 * t) + 0.15 * std::sin(kTau * 1760 * t)) * gate(t, 0.005, 0.18, 0.07);
  });
}

// Two quick square-ish blips a fourth apart, then a few high sparkles.
Samples coin() {
  Track tr(0.5, false);
  const auto blip = [](double f, double hold, double tau) {
    return render(hold + 0.02, [=](double t) {
      return harmonics(t * f, f, 7, [](int k) { return k % 2 ? 1.0 / (k * k) : 0.0; }) *
             perc(t, 0.002, tau) * gate(t, 0, hold, 0.02);
    });
  };
  tr.mix(0, blip(988, 0.07, 1.0), 0.8);
  tr.mix(0.07, blip(1319, 0.4, 0.12), 0.8);
  for (auto [at, f] : {Pair{0.1, 2637.0}, Pair{0.16, 3136.0}, Pair{0.22, 3951.0}, Pair{0.3, 3520.0}})
    tr.mix(at, render(0.12, [f = f](double t) { return std::sin(kTau * f * t) * perc(t, 0.001, 0.025); }), 0.2);
  return tr.s;
}

Samples checkpoint() {
  Track tr(0.9, false);
  tr.mix(0, bell(880, 0.12), 0.5);
  tr.mix(0.09, bell(1319, 0.2), 0.8);
  return tr.s;
}

// Ding-dong: a soft vibraphone-like pair falling a major third.
Samples bus_stop_chime() {
  const auto vibe = [](double f) {
    return render(1.05, [=](double t) {
      const double v = std::sin(kTau * f * t) + 0.25 * std::sin(kTau * 3.99 * f * t) * std::exp(-t / 0.08);
      return v * perc(t, 0.002, 0.45) * (1 + 0.15 * std::sin(kTau * 5 * t)) * gate(t, 0, 0.95, 0.1);
    });
  };
  Track tr(1.5, false);
  tr.mix(0, vibe(midi_hz(76)), 0.7);
  tr.mix(0.45, vibe(midi_hz(72)), 0.7);
  return tr.s;
}

Samples completion_jingle() {
  Track tr(1.2, false);
  const double notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) tr.mix(i * 0.08, mallet(midi_hz(notes[i]), i == 3 ? 0.6 : 0.1), i == 3 ? 0.45 : 0.35);
  for (double n : {60.0, 64.0, 67.0}) tr.mix(0.24, epiano(midi_hz(n), 0.55), 0.18);
  tr.mix(0.3, bell(2093, 0.15), 0.15);
  return tr.s;
}

// A brass fanfare: a triplet pickup into a held C major chord, with a timpani hit and sparkle.
Samples level_complete() {
  Track tr(1.5, false);
  const double pickup[] = {67, 72, 76};
  for (int i = 0; i < 3; ++i) tr.mix(i * 0.1, brass(midi_hz(pickup[i]), 0.07, 6), 0.3);
  for (double n : {60.0, 64.0, 67.0, 79.0}) tr.mix(0.3, brass(midi_hz(n), 0.9, n > 70 ? 6 : 4), n > 70 ? 0.35 : 0.2);
  double phase = 0;
  tr.mix(0.3, render(0.8, [&](double t) {
    advance(phase, 70 + 30 * std::exp(-t / 0.05));
    return std::sin(kTau * phase) * perc(t, 0.002, 0.25) * gate(t, 0, 0.7, 0.1);
  }), 0.5);
  for (auto [at, f] : {Pair{0.32, 1568.0}, Pair{0.4, 2093.0}, Pair{0.48, 2637.0}}) tr.mix(at, bell(f, 0.15), 0.12);
  return tr.s;
}

// "Wah wah wah wahhh": a trombone falling by semitones, the last note wobbling.
Samples level_fail() {
  Track tr(1.2, false);
  const double notes[] = {67, 66, 65};
  for (int i = 0; i < 3; ++i) tr.mix(i * 0.27, brass(midi_hz(notes[i]), 0.2, 2.5), 0.4);
  double phase = 0;
  Biquad lp;
  const double f = midi_hz(64);
  tr.mix(0.81, render(0.39, [&](double t) {
    const double fr = f * (1 + 0.02 * std::sin(kTau * 6 * t));
    advance(phase, fr);
    lp.set(Biquad::Low, f * (1.5 + 2.5 * std::min(1.0, t / 0.06)), 0.8);
    return lp(harmonics(phase, fr, 30, saw_level)) * gate(t, 0.03, 0.2, 0.19);
  }), 0.4);
  return tr.s;
}

// A dull mechanical clunk: a falling low thump with a short metallic ring.
Samples clunk(double low_hz, double tau, Noise& noise) {
  double phase = 0;
  Biquad lp(Biquad::Low, 900, 0.7);
  return render(0.3, [&, low_hz, tau](double t) mutable {
    advance(phase, low_hz * (1 + 0.8 * std::exp(-t / 0.02)));
    const double thump = std::sin(kTau * phase) * perc(t, 0.001, tau);
    const double knock = lp(noise()) * perc(t, 0.0005, 0.015);
    const double ring = (std::sin(kTau * 430 * t) + 0.6 * std::sin(kTau * 1130 * t)) * perc(t, 0.001, 0.04);
    return (thump + 0.6 * knock + 0.15 * ring) * gate(t, 0, 0.25, 0.05);
  });
}

// Air released through a valve: band-passed noise whose pitch sags as the pressure drops.
Samples hiss(double seconds, double fc_from, double fc_to, Noise& noise) {
  Biquad bp, hp(Biquad::High, 700, 0.7), lp(Biquad::Low, 5000, 0.7);
  return render(seconds, [&, seconds, fc_from, fc_to](double t) {
    const double x = t / seconds;
    bp.set(Biquad::Band, fc_from * std::pow(fc_to / fc_from, x), 0.8);
    return lp(bp(hp(noise()))) * std::min(1.0, t / 0.02) * std::pow(1 - x, 1.5);
  });
}

Samples door_open() {
  Noise noise(41);
  Track tr(1.0, false);
  tr.mix(0, hiss(0.8, 2800, 1600, noise), 0.7);
  tr.mix(0.7, clunk(75, 0.06, noise), 0.7);
  return tr.s;
}

Samples door_close() {
  Noise noise(43);
  Track tr(0.8, false);
  tr.mix(0, hiss(0.4, 2400, 1400, noise), 0.5);
  tr.mix(0.32, clunk(60, 0.1, noise), 0.9);
  return tr.s;
}

// A swept band of noise; `rising` makes it the reverse-played kind.
Samples whoosh(double seconds, bool rising, Noise& noise) {
  Biquad bp, lp(Biquad::Low, 4000, 0.7);
  return render(seconds, [&, seconds, rising](double t) {
    const double x = t / seconds;
    double fc, amp;
    if (rising) {
      fc = 300 * std::pow(10.0, x);
      amp = std::pow(x, 2.5) * gate(t, 0, seconds - 0.05, 0.05);
    } else {
      fc = 500 + 2000 * std::sin(3.14159265 * x);
      amp = std::pow(std::sin(3.14159265 * x), 2);
    }
    bp.set(Biquad::Band, fc, 1.4);
    return bp(lp(noise())) * amp;
  });
}

Samples animation_play() {
  Noise noise(47);
  return whoosh(0.7, false, noise);
}

// Tape spooling backwards: a swelling rising whoosh with a warbling chirp.
Samples rewind() {
  Noise noise(53);
  Track tr(1.0, false);
  tr.mix(0, whoosh(1.0, true, noise), 1.0);
  double phase = 0;
  tr.mix(0, render(1.0, [&](double t) {
    advance(phase, 300 * std::pow(5.0, t) * (1 + 0.05 * std::sin(kTau * 18 * t)));
    return std::sin(kTau * phase) * std::pow(t, 2) * gate(t, 0, 0.95, 0.05);
  }), 0.15);
  return tr.s;
}

Samples hit() {
  Noise noise(59);
  double phase = 0;
  Biquad bp(Biquad::Band, 1500, 1.0);
  return render(0.35, [&](double t) {
    advance(phase, 55 + 125 * std::exp(-t / 0.03));
    const double punch = std::sin(kTau * phase) * perc(t, 0.001, 0.08);
    const double smack = bp(noise()) * perc(t, 0.0005, 0.012);
    return std::tanh(1.5 * (punch + 0.8 * smack)) * gate(t, 0, 0.3, 0.05);
  });
}

Samples crash() {
  Noise noise(61);
  Track tr(1.2, false);
  double phase = 0;
  tr.mix(0, render(0.8, [&](double t) {
    advance(phase, 40 + 80 * std::exp(-t / 0.06));
    return std::sin(kTau * phase) * perc(t, 0.001, 0.15) * gate(t, 0, 0.7, 0.1);
  }), 0.9);
  Biquad lp(Biquad::Low, 1500, 0.7), hp(Biquad::High, 4000, 0.7);
  tr.mix(0, render(1.1, [&](double t) {
    const double n = noise();
    return (0.6 * lp(n) * perc(t, 0.002, 0.25) + 0.25 * hp(n) * perc(t, 0.001, 0.08)) * gate(t, 0, 1.0, 0.1);
  }), 1.0);
  tr.mix(0.01, render(1.0, [](double t) {
    double v = 0;
    for (auto [f, tau] : {Pair{311.0, 0.3}, Pair{523.0, 0.25}, Pair{887.0, 0.18}, Pair{1429.0, 0.12},
                          Pair{2011.0, 0.08}})
      v += std::sin(kTau * f * t) * perc(t, 0.001, tau);
    return v * 0.2 * gate(t, 0, 0.9, 0.1);
  }), 1.0);
  for (int i = 0; i < 6; ++i) {
    const double f = 2000 + 350 * i;
    tr.mix(0.15 + 0.1 * i + 0.03 * noise(), render(0.1, [f](double t) {
      return std::sin(kTau * f * t) * perc(t, 0.0005, 0.02);
    }), 0.12 - 0.012 * i);
  }
  return tr.s;
}

// A heavy landing, then a low vowel "ohh" sinking in pitch.
Samples player_down() {
  Noise noise(67);
  Track tr(1.2, false);
  double thump_phase = 0;
  tr.mix(0, render(0.4, [&](double t) {
    advance(thump_phase, 40 + 60 * std::exp(-t / 0.04));
    return std::sin(kTau * thump_phase) * perc(t, 0.001, 0.1) * gate(t, 0, 0.35, 0.05);
  }), 0.9);
  double phase = 0;
  Biquad f1(Biquad::Band, 450, 4), f2(Biquad::Band, 800, 5);
  tr.mix(0.15, render(1.0, [&](double t) {
    const double f = (95 + 55 * std::exp(-t / 0.35)) * (1 + 0.01 * std::sin(kTau * 5 * t));
    advance(phase, f);
    const double v = harmonics(phase, f, 40, saw_level);
    return (f1(v) + 0.5 * f2(v) + 0.05 * v) * gate(t, 0.08, 0.7, 0.3);
  }), 1.2);
  return tr.s;
}

// Two buzzy reeds a minor third apart through a horn-shaped resonance, lightly saturated
// (the high-pass takes out the offset that the saturation leaves).
Samples horn_pair(double f1, double f2, double seconds) {
  double p1 = 0, p2 = 0;
  Biquad body(Biquad::Band, f2 * 2.2, 1.2), lp(Biquad::Low, 2500, 0.7), dc(Biquad::High, 60, 0.7);
  return render(seconds, [&, f1, f2, seconds](double t) {
    advance(p1, f1);
    advance(p2, f2);
    const double v = harmonics(p1, f1, 20, saw_level) + harmonics(p2, f2, 20, saw_level);
    return dc(std::tanh(0.5 * lp(body(v) + 0.3 * v))) * gate(t, 0.015, seconds - 0.08, 0.08);
  });
}
Samples horn() { return horn_pair(415.3, 493.9, 0.5); }
Samples traffic_horn() { return horn_pair(185.0, 220.0, 0.7); }

// A low engine hum for looping at any pitch: harmonics of 55 Hz with an uneven firing beat
// at half that rate. Every frequency is a whole number of cycles in 2 s, so it loops cleanly.
Samples engine_loop() {
  const double seconds = 2.0, f0 = 55;
  Noise noise(71);
  Track tr(seconds, true);
  double phases[41];
  for (double& p : phases) p = (noise() + 1) / 2;
  for (std::size_t i = 0; i < tr.s.size(); ++i) {
    const double t = time_of(i);
    double v = 0.5 * std::sin(kTau * (f0 / 2 * t + phases[0]));
    for (int k = 1; k <= 40; ++k) v += std::exp(-k / 8.0) / k * std::sin(kTau * (k * f0 * t + phases[k]));
    const double firing = 1 + 0.3 * std::sin(kTau * (f0 / 2 * t)) + 0.1 * std::sin(kTau * 1.5 * t);
    tr.s[i] = static_cast<float>(v * firing + 0.05 * noise() * firing);
  }
  Biquad lp(Biquad::Low, 900, 0.7);
  tr.process([&](double x) { return lp(x); });
  double mean = 0;  // the firing beat times the half-rate rumble leaves an offset
  for (float x : tr.s) mean += x;
  mean /= static_cast<double>(tr.s.size());
  for (float& x : tr.s) x = static_cast<float>(x - mean);
  return tr.s;
}

// ---- Output ----

void normalise(Samples& s, double peak) {
  float top = 0;
  for (float x : s) top = std::max(top, std::fabs(x));
  if (top > 0)
    for (float& x : s) x = static_cast<float>(x * peak / top);
}

void put16(std::ofstream& out, std::uint16_t v) {
  const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
  out.write(b, 2);
}
void put32(std::ofstream& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xffff));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

bool write_wav(const std::filesystem::path& path, const Samples& s) {
  std::ofstream out(path, std::ios::binary);
  const auto data_bytes = static_cast<std::uint32_t>(s.size() * 2);
  out.write("RIFF", 4);
  put32(out, 36 + data_bytes);
  out.write("WAVEfmt ", 8);
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, kRate);
  put32(out, kRate * 2);
  put16(out, 2);
  put16(out, 16);
  out.write("data", 4);
  put32(out, data_bytes);
  for (float x : s) {
    const double c = std::clamp(static_cast<double>(x), -1.0, 1.0);
    put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767))));
  }
  return static_cast<bool>(out);
}

struct ClipRecipe {
  const char* name;
  Samples (*make)();
  double peak;  // music sits under the effects
};

const ClipRecipe kClips[] = {
    {"menu_music", menu_music, 0.55},
    {"gameplay_music", gameplay_music, 0.55},
    {"laugh_music", laugh_music, 0.55},
    {"button_click", button_click, 0.5},
    {"level_complete", level_complete, 0.8},
    {"level_fail", level_fail, 0.75},
    {"door_open", door_open, 0.7},
    {"door_close", door_close, 0.75},
    {"animation_play", animation_play, 0.7},
    {"crash", crash, 0.9},
    {"horn", horn, 0.65},
    {"traffic_horn", traffic_horn, 0.65},
    {"checkpoint", checkpoint, 0.7},
    {"completion_jingle", completion_jingle, 0.75},
    {"coin", coin, 0.65},
    {"bus_stop_chime", bus_stop_chime, 0.65},
    {"player_down", player_down, 0.8},
    {"hit", hit, 0.85},
    {"rewind", rewind, 0.7},
    {"engine_loop", engine_loop, 0.5},
    {"countdown_beep", countdown_beep, 0.55},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  int failed = 0;
  for (const auto& clip : kClips) {
    Samples s = clip.make();
    normalise(s, clip.peak);
    const auto path = dir / (std::string(clip.name) + ".wav");
    if (!write_wav(path, s)) {
      std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
      ++failed;
      continue;
    }
    std::printf("%-18s %6.2f s\n", clip.name, time_of(s.size()));
  }
  return failed ? 1 : 0;
}
