#pragma once

// A throw-away game folder with a small bank of synthetic tones, and helpers that mix on the
// loopback device and measure what came out

#include <Velmor/Systems/Audio/AudioManager.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace AudioTest
{
constexpr int kRate = 48000;

/// Writes a 16-bit PCM WAV of sine tones (one frequency per channel)
void WriteTone(const std::filesystem::path& file, const std::vector<double>& frequencies, double seconds,
               double amplitude);
void WriteText(const std::filesystem::path& file, const std::string& text);

struct Mix
{
  std::vector<float> left, right;
  double Rms() const;
  double LeftRms() const;
  double RightRms() const;
  /// Amplitude of one frequency in the left channel (Goertzel)
  double Tone(double frequency) const;
  /// The part from `from` seconds on
  Mix From(double seconds) const;
};

/// Runs the game loop's share of audio: an update, then a frame's worth of mixing, repeatedly
Mix Render(Velmor::AudioManager& audio, double seconds);

/// Captures what the layer prints (its error lines go to standard output)
class Stdout
{
public:
  Stdout();
  ~Stdout();
  std::string Take();

private:
  bool taken_ = false;
};

/// Works in a fresh folder holding Assets/Audio with the test bank; back to the old folder after
class AudioFolder : public ::testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;

  /// Replaces the GUID listing
  void Listing(const std::string& text);
  Velmor::AudioOutput Loopback() const;

  std::filesystem::path root_;
  std::filesystem::path previous_;
};
} // namespace AudioTest
