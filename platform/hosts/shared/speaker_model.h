// The PC speaker as it was heard: the timer's square wave through a small
// paper cone in the computer's case. The cone cannot move much air below
// its resonance nor follow the wave far above its upper limit, and the case
// rings faintly for a moment with every edge of the wave.
//
// The cut-offs: the IBM PC's speaker is a 57 mm (2 1/4 in) 8-ohm dynamic
// speaker (IBM Personal Computer Technical Reference, System Unit). A 57 mm
// dynamic speaker's free-air resonance is given as 450 Hz +-20 % in its
// maker's data sheet (a 57 mm, 8-ohm Mylar-cone unit, S57F2): below it a
// cone falls off at 12 dB an octave, a second-order high-pass. Above about
// 5 kHz such a cone no longer follows the wave; IBMulator, an emulator of
// IBM's PS/1, filters its PC speaker above 5000 Hz to model the same
// speakers (its default `LowPass,order=5,cutoff=5000`); here the fall is
// the gentler second order of a cone. The case's ring (1200 Hz, Q 6,
// 0.2 of the sound) is chosen by ear.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace duvo {

// What the speaker's output sounds like: through the cone, or the bare square wave.
enum class SpeakerSound { Model, Square };

// "model" or "square".
std::optional<SpeakerSound> SpeakerSoundNamed(std::string_view name);

inline constexpr double kConeResonanceHz = 450;    // the high-pass, second-order Butterworth
inline constexpr double kConeUpperLimitHz = 5000;  // the low-pass, second-order Butterworth
inline constexpr double kCaseRingHz = 1200;        // a band-pass beside them
inline constexpr double kCaseRingQ = 6;            // rings for about 1.6 ms (Q / pi f)
inline constexpr double kCaseRingLevel = 0.2;

// One second-order section, y = (b0 x + b1 x1 + b2 x2) - (a1 y1 + a2 y2),
// made digital by the bilinear transform with its frequency kept.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

// The sections of the model at a sample rate (the page builds its own audio
// filters from them).
struct SpeakerSections {
  Biquad high_pass, low_pass, case_ring;
  double case_ring_level = kCaseRingLevel;
};
SpeakerSections SpeakerSectionsAt(double sample_rate);

// The cone and the case as a filter over a stream of samples, which keeps
// its state from one stretch of the stream to the next.
class SpeakerCone {
 public:
  explicit SpeakerCone(double sample_rate) : sections_(SpeakerSectionsAt(sample_rate)) {}

  // The stream starts again: the cone is at rest.
  void reset() { *this = SpeakerCone(sections_); }

  // The samples of the square wave, in place, as the cone sounds them.
  void filter(std::span<std::int16_t> samples);

  // Whether the cone has come to rest: whatever it still moves would not
  // reach a sample's smallest step.
  bool atRest() const;

 private:
  explicit SpeakerCone(const SpeakerSections& sections) : sections_(sections) {}

  struct State {
    double z1 = 0, z2 = 0;
    double step(const Biquad& section, double in);
  };

  SpeakerSections sections_;
  State high_pass_, low_pass_, case_ring_;
};

}  // namespace duvo
