#pragma once

// Sample files (Ogg Vorbis, WAV, FLAC...) read through libsndfile as 16-bit PCM

#include <Velmor/Systems/Audio/AudioResult.h>

#include <cstdint>
#include <string>
#include <vector>

struct sf_private_tag;

namespace Velmor::Audio
{
/// Sequential reader, for streams
class SampleReader
{
public:
  SampleReader() = default;
  ~SampleReader();
  SampleReader(SampleReader&& other) noexcept;
  SampleReader& operator=(SampleReader&& other) noexcept;

  AudioResult Open(const std::string& path);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

  int Channels() const { return channels_; }
  int Rate() const { return rate_; }
  std::int64_t Frames() const { return frames_; }

  /// Reads up to `frames` interleaved frames; fewer at the end of the file
  std::int64_t Read(std::int16_t* out, std::int64_t frames);
  bool Seek(std::int64_t frame);

private:
  sf_private_tag* file_ = nullptr;
  int channels_ = 0;
  int rate_ = 0;
  std::int64_t frames_ = 0;
};

struct DecodedSample
{
  std::vector<std::int16_t> pcm; // interleaved
  int channels = 0;
  int rate = 0;
  std::int64_t frames = 0;
};

/// Decodes a whole file; with infoOnly, reads only its format and length
AudioResult DecodeSample(const std::string& path, DecodedSample& out, bool infoOnly = false);
} // namespace Velmor::Audio
