/*
 * Sets up the audio fixture and its helpers: WAV and text writers, a stereo Mix buffer with level
 * and tone measures, Render, and Stdout capture. Render pulls samples from an AudioManager one 60
 * Hz frame at a time. AudioFolder::SetUp writes the samples, both bank files and a listing into a
 * temporary Assets/Audio tree, then makes that tree the working directory; TearDown moves back and
 * deletes it. Mix timings assume kRate, the rate Loopback asks the manager to render at.
 */
#include "AudioTestSupport.h"

#include <cmath>
#include <cstdint>
#include <fstream>

namespace AudioTest
{
namespace fs = std::filesystem;

namespace
{
// Writes little-endian, as the WAV format requires.
void put16(std::ofstream& out, std::uint16_t v)
{
  out.put(static_cast<char>(v & 0xFF)).put(static_cast<char>(v >> 8));
}
void put32(std::ofstream& out, std::uint32_t v)
{
  put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Root mean square; an empty buffer gives 0 instead of dividing by zero.
double rms(const std::vector<float>& samples)
{
  double sum = 0.0;
  for (float s : samples)
    sum += static_cast<double>(s) * s;
  return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// Bank of the fixture: tones of 0.25 amplitude; "music" is two stereo sections a beat apart in pitch
const char* kBank = R"({
  "bank": "bank:/Test", "guid": "{b0000000-0000-0000-0000-000000000001}",
  "events": [
    { "path": "event:/tone", "guid": "{e1}", "samples": ["Samples/a440.wav"] },
    { "path": "event:/tone3d", "guid": "{e2}", "samples": ["Samples/a440.wav"], "3d": true },
    { "path": "event:/loop", "guid": "{e3}", "samples": ["Samples/a440.wav"], "loop": true, "fadeOut": 0.5 },
    { "path": "event:/short", "guid": "{e4}", "samples": ["Samples/short.wav"] },
    { "path": "event:/param", "guid": "{e5}", "samples": ["Samples/a8000.wav"], "loop": true,
      "parameters": [ { "name": "level", "default": 1, "drives": [ { "target": "volume", "from": 0, "to": 1 } ] },
                      { "name": "muffle", "drives": [ { "target": "lowpass", "from": 20000, "to": 500 } ] } ] },
    { "path": "event:/music", "guid": "{e6}", "sections": ["Samples/s300.wav", "Samples/s1200.wav"],
      "loop": true, "stream": true, "bar": 0.25,
      "parameters": [ { "name": "song", "drives": [ { "target": "section" } ] } ] },
    { "path": "event:/broken", "guid": "{e7}", "samples": ["Samples/broken.wav"] }
  ]
})";

// Maps each event path to its GUID; event:/lost points at {e404}, which kBank does not define.
const char* kStrings = R"({
  "bank": "bank:/Master Bank.strings", "guid": "{b0000000-0000-0000-0000-000000000002}",
  "strings": { "event:/tone": "{e1}", "event:/tone3d": "{e2}", "event:/loop": "{e3}", "event:/short": "{e4}",
               "event:/param": "{e5}", "event:/music": "{e6}", "event:/broken": "{e7}",
               "event:/lost": "{e404}" }
})";
} // namespace

// Writes a 16-bit PCM WAV with one channel per frequency, each a sine at that frequency. An
// amplitude of 0.25 gives peaks near 8192.
void WriteTone(const fs::path& file, const std::vector<double>& frequencies, double seconds, double amplitude)
{
  const auto channels = static_cast<std::uint16_t>(frequencies.size());
  const auto frames = static_cast<std::uint32_t>(seconds * kRate);
  std::ofstream out(file, std::ios::binary);
  out.write("RIFF", 4);
  // The RIFF size counts everything after its own 8-byte header: 36 more header bytes plus frames
  // × channels × 2 data bytes.
  put32(out, 36 + frames * channels * 2);
  out.write("WAVEfmt ", 8);
  put32(out, 16);
  put16(out, 1);
  put16(out, channels);
  put32(out, kRate);
  // Byte rate, then block align (bytes per frame), then bits per sample.
  put32(out, kRate * channels * 2u);
  put16(out, static_cast<std::uint16_t>(channels * 2));
  put16(out, 16);
  out.write("data", 4);
  put32(out, frames * channels * 2);
  for (std::uint32_t i = 0; i < frames; ++i)
    for (double frequency : frequencies)
    {
      const double value = amplitude * std::sin(2.0 * M_PI * frequency * i / kRate);
      // Scales to the 16-bit range and goes through int16, so negative samples keep their two's
      // complement bits.
      put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value * 32767.0))));
    }
}

void WriteText(const fs::path& file, const std::string& text)
{
  std::ofstream out(file, std::ios::binary);
  out << text;
}

double Mix::Rms() const
{
  std::vector<float> both(left);
  both.insert(both.end(), right.begin(), right.end());
  return rms(both);
}
double Mix::LeftRms() const
{
  return rms(left);
}
double Mix::RightRms() const
{
  return rms(right);
}

// Runs a Goertzel filter over the left channel and returns roughly the amplitude of the given
// frequency, so a 0.25 sine at that pitch reads near 0.25. The max guards against a tiny negative
// power from rounding.
double Mix::Tone(double frequency) const
{
  const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / kRate);
  double s1 = 0.0, s2 = 0.0;
  for (float x : left)
  {
    const double s0 = x + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
  return left.empty() ? 0.0 : 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(left.size());
}

Mix Mix::From(double seconds) const
{
  // Drops the first seconds × kRate frames from both channels, clamped to the buffer's length.
  const auto skip = std::min(left.size(), static_cast<std::size_t>(seconds * kRate));
  Mix out;
  out.left.assign(left.begin() + static_cast<std::ptrdiff_t>(skip), left.end());
  out.right.assign(right.begin() + static_cast<std::ptrdiff_t>(skip), right.end());
  return out;
}

Mix Render(Velmor::AudioManager& audio, double seconds)
{
  // One chunk is one 60 Hz frame. The loop runs whole chunks, so the mix can run up to one chunk
  // past the requested length.
  constexpr int kFrame = kRate / 60;
  Mix mix;
  std::vector<float> chunk(kFrame * 2);
  for (int done = 0; done < static_cast<int>(seconds * kRate); done += kFrame)
  {
    // An update before each chunk lets queued plays and stops take effect, as a game loop would.
    audio.OnUpdate();
    audio.RenderSamples(chunk.data(), kFrame);
    // Samples come interleaved left then right and are split into the two channels.
    for (int i = 0; i < kFrame; ++i)
    {
      mix.left.push_back(chunk[2 * i]);
      mix.right.push_back(chunk[2 * i + 1]);
    }
  }
  return mix;
}

Stdout::Stdout()
{
  // Flushes first so output buffered before the capture is not counted.
  std::fflush(stdout);
  ::testing::internal::CaptureStdout();
}

Stdout::~Stdout()
{
  // A capture that was never read must still be ended before the next one can start.
  if (!taken_)
    ::testing::internal::GetCapturedStdout();
}

std::string Stdout::Take()
{
  taken_ = true;
  std::fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

void AudioFolder::SetUp()
{
  previous_ = fs::current_path();
  // The process id and test name keep folders from different runs and tests apart; remove_all
  // clears any folder left from before.
  root_ = fs::temp_directory_path() / ("velmor-audio-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(root_);
  const fs::path desktop = root_ / "Assets/Audio/Desktop";
  fs::create_directories(desktop / "Samples");
  WriteTone(desktop / "Samples/a440.wav", {440.0}, 1.0, 0.25);
  WriteTone(desktop / "Samples/a8000.wav", {8000.0}, 1.0, 0.25);
  WriteTone(desktop / "Samples/short.wav", {440.0}, 0.05, 0.25);
  WriteTone(desktop / "Samples/s300.wav", {300.0, 300.0}, 1.0, 0.25);
  WriteTone(desktop / "Samples/s1200.wav", {1200.0, 1200.0}, 1.0, 0.25);
  WriteText(desktop / "Samples/broken.wav", "RIFF but not really a wave file");
  WriteText(desktop / "Test.bank", kBank);
  WriteText(desktop / "Master Bank.strings.bank", kStrings);
  // The manager's asset paths are relative, so this tree must be the working directory.
  fs::current_path(root_);
  // The default listing names only the Test bank; tests that need other banks overwrite it.
  Listing("{b0000000-0000-0000-0000-000000000001} bank:/Test\n");
}

void AudioFolder::TearDown()
{
  // Restores the working directory before deleting the folder it pointed into.
  fs::current_path(previous_);
  fs::remove_all(root_);
}

void AudioFolder::Listing(const std::string& text)
{
  WriteText(root_ / "Assets/Audio/GUIDs.txt", text);
}

Velmor::AudioOutput AudioFolder::Loopback() const
{
  Velmor::AudioOutput output;
  output.device = Velmor::AudioOutput::Device::Loopback;
  output.sampleRate = kRate;
  return output;
}
} // namespace AudioTest
