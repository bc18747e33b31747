/*
 * Wraps libsndfile. SampleReader opens a mono or stereo file, reads interleaved 16-bit frames in
 * order and seeks, which streams need. DecodeSample opens one reader, copies its format and,
 * unless only that info is asked for, reads the whole file into a single buffer.
 */
#include "SampleFile.h"

#include <sndfile.h>

#include <filesystem>
#include <utility>

namespace Velmor::Audio
{
SampleReader::~SampleReader()
{
  Close();
}

// file_ starts null, so after the swap in assignment other holds null and won't close the file.
SampleReader::SampleReader(SampleReader&& other) noexcept
{
  *this = std::move(other);
}

SampleReader& SampleReader::operator=(SampleReader&& other) noexcept
{
  if (this != &other)
  {
    Close();
    std::swap(file_, other.file_);
    channels_ = other.channels_;
    rate_ = other.rate_;
    frames_ = other.frames_;
  }
  return *this;
}

AudioResult SampleReader::Open(const std::string& path)
{
  Close();
  std::error_code ignored;
  // A missing path or a directory is reported as FileNotFound before libsndfile sees it.
  if (!std::filesystem::is_regular_file(path, ignored))
    return AudioResult::FileNotFound;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file)
    return AudioResult::SampleInvalid;
  // Mono or stereo only: that is what OpenAL plays
  if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 || info.frames <= 0)
  {
    sf_close(file);
    return AudioResult::SampleInvalid;
  }
  // Decoders scale floats to the full 16-bit range instead of clipping
  sf_command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
  file_ = file;
  channels_ = info.channels;
  rate_ = info.samplerate;
  frames_ = info.frames;
  return AudioResult::Ok;
}

void SampleReader::Close()
{
  if (file_)
    sf_close(file_);
  file_ = nullptr;
}

std::int64_t SampleReader::Read(std::int16_t* out, std::int64_t frames)
{
  if (!file_ || frames <= 0)
    return 0;
  // sf_readf_short counts frames, not samples; a zero or negative result becomes 0.
  sf_count_t read = sf_readf_short(file_, out, frames);
  return read > 0 ? read : 0;
}

bool SampleReader::Seek(std::int64_t frame)
{
  return file_ && sf_seek(file_, frame, SEEK_SET) >= 0;
}

AudioResult DecodeSample(const std::string& path, DecodedSample& out, bool infoOnly)
{
  SampleReader reader;
  AudioResult result = reader.Open(path);
  if (result != AudioResult::Ok)
    return result;
  out.channels = reader.Channels();
  out.rate = reader.Rate();
  out.frames = reader.Frames();
  if (infoOnly)
    return AudioResult::Ok;
  // The buffer size comes from the header's frame count: 1000 stereo frames need 2000 shorts.
  out.pcm.resize(static_cast<std::size_t>(out.frames * out.channels));
  std::int64_t read = reader.Read(out.pcm.data(), out.frames);
  // A file that ends early decodes as far as it goes; one that yields nothing is broken
  if (read <= 0)
    return AudioResult::SampleInvalid;
  // The frame count and buffer shrink to what was actually read.
  out.frames = read;
  out.pcm.resize(static_cast<std::size_t>(read * out.channels));
  return AudioResult::Ok;
}
} // namespace Velmor::Audio
