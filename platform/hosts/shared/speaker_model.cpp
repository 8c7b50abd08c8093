#include "platform/hosts/shared/speaker_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace duvo {
namespace {

// The sections as the audio cookbook gives them (R. Bristow-Johnson), each
// divided through by its a0.
enum class Pass { High, Low, Band };

Biquad Section(Pass pass, double hz, double q, double sample_rate) {
  const double w0 = 2 * std::numbers::pi * hz / sample_rate;
  const double cosine = std::cos(w0);
  const double alpha = std::sin(w0) / (2 * q);
  const double a0 = 1 + alpha;
  Biquad section;
  switch (pass) {
    case Pass::High:
      section.b0 = (1 + cosine) / 2;
      section.b1 = -(1 + cosine);
      section.b2 = (1 + cosine) / 2;
      break;
    case Pass::Low:
      section.b0 = (1 - cosine) / 2;
      section.b1 = 1 - cosine;
      section.b2 = (1 - cosine) / 2;
      break;
    case Pass::Band:  // its peak at 1
      section.b0 = alpha;
      section.b1 = 0;
      section.b2 = -alpha;
      break;
  }
  section.b0 /= a0;
  section.b1 /= a0;
  section.b2 /= a0;
  section.a1 = -2 * cosine / a0;
  section.a2 = (1 - alpha) / a0;
  return section;
}

constexpr double kButterworthQ = std::numbers::sqrt2 / 2;

}  // namespace

std::optional<SpeakerSound> SpeakerSoundNamed(std::string_view name) {
  if (name == "model") return SpeakerSound::Model;
  if (name == "square") return SpeakerSound::Square;
  return std::nullopt;
}

SpeakerSections SpeakerSectionsAt(double sample_rate) {
  return {Section(Pass::High, kConeResonanceHz, kButterworthQ, sample_rate),
          Section(Pass::Low, kConeUpperLimitHz, kButterworthQ, sample_rate),
          Section(Pass::Band, kCaseRingHz, kCaseRingQ, sample_rate), kCaseRingLevel};
}

// Transposed direct form II.
double SpeakerCone::State::step(const Biquad& section, double in) {
  const double out = section.b0 * in + z1;
  z1 = section.b1 * in - section.a1 * out + z2;
  z2 = section.b2 * in - section.a2 * out;
  return out;
}

bool SpeakerCone::atRest() const {
  constexpr double kStill = 1e-3;
  for (const State* state : {&high_pass_, &low_pass_, &case_ring_}) {
    if (std::abs(state->z1) > kStill || std::abs(state->z2) > kStill) return false;
  }
  return true;
}

void SpeakerCone::filter(std::span<std::int16_t> samples) {
  for (std::int16_t& sample : samples) {
    const double cone =
        low_pass_.step(sections_.low_pass, high_pass_.step(sections_.high_pass, sample));
    const double heard =
        cone + sections_.case_ring_level * case_ring_.step(sections_.case_ring, cone);
    sample = static_cast<std::int16_t>(std::clamp(std::lround(heard), -32768l, 32767l));
  }
}

}  // namespace duvo
