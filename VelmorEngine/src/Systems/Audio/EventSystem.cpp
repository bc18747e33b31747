/*
 * Implements event-based sound over an audio device. Banks are parsed into event descriptions,
 * which are found by path through the strings map and then by GUID, and each play is an Instance
 * keyed by a numeric id. Start picks a sample, either at random or the current music section,
 * takes a device voice and either plays a decoded buffer or streams chunks through a ring of
 * queued buffers; without a voice it only times how long the sound would last. derive maps
 * parameters through their drives, and applyVoice pushes the combined values to the voice. Update
 * must run regularly: it refills streams, advances fades, stops finished instances and destroys
 * released ones once they have stopped.
 */
#include "EventSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace Velmor::Audio
{
namespace
{
// A stream keeps about a second queued: enough to ride out a slow frame
constexpr int kStreamBuffers = 6;
// With 6 buffers of 8192 frames, 49152 frames are queued, about 1.1 s at 44100 Hz.
constexpr std::int64_t kStreamChunkFrames = 8192;

// Ids are unique across managers, so a cue can never reach another manager's instance
InstanceId nextInstanceId = 1;

// OpenAL's low-pass is a shelf with its reference at 5 kHz: give it the attenuation a first-order
// low-pass at the cutoff would have there
float cutoffToGainHF(float cutoff)
{
  // At 5000 Hz the ratio is 1 and the gain is 1/sqrt(2), about 0.707; at 2500 Hz it is 1/sqrt(5),
  // about 0.447. At 20000 Hz or above there is no attenuation, and a cutoff of zero or below
  // silences the highs.
  if (cutoff >= 20000.0f)
    return 1.0f;
  if (cutoff <= 0.0f)
    return 0.0f;
  const float ratio = 5000.0f / cutoff;
  return 1.0f / std::sqrt(1.0f + ratio * ratio);
}

std::string folderOf(const std::string& file)
{
  // Either separator counts and the slash is kept, so "Assets/Audio/Desktop/SFX.bank" gives
  // "Assets/Audio/Desktop/"; a bare name gives an empty folder.
  auto slash = file.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}
} // namespace

struct EventSystem::Stream
{
  SampleReader reader;
  unsigned buffers[kStreamBuffers] = {};
  std::vector<std::int16_t> scratch;
  int section = 0;
  // -1 means no section switch is waiting.
  int pendingSection = -1;
  std::int64_t position = 0; // frames decoded in the current section
  // A value of 0 means a waiting switch happens on the next buffer fill.
  std::int64_t barFrames = 0;
  bool ended = false; // a piece that does not loop has been read to its end
};

struct EventSystem::Instance
{
  InstanceId id = 0;
  EventDescription* description = nullptr;
  float volume = 1.0f;
  float pitch = 1.0f;
  Attributes3D attributes;
  std::vector<float> parameters;
  PlaybackState state = PlaybackState::Stopped;
  bool released = false;
  // -1 means the instance holds no device voice.
  int voice = -1;
  std::unique_ptr<Stream> stream;
  // This is a random pitch factor drawn anew on each start.
  float jitter = 1.0f;
  // The fade runs from 1 down to 0 while the instance is Stopping.
  float fade = 1.0f;
  double fadeStart = 0.0;
  double endTime = 0.0; // playback without a voice (silent layer, undecodable sample)
  // The section comes from the parameters and is used the next time playback starts.
  int section = 0;
};

EventSystem::EventSystem(const AudioOutput& output)
    : output_(output), started_(std::chrono::steady_clock::now()), random_(std::random_device{}())
{
  device_.Open(output);
}

EventSystem::~EventSystem()
{
  // Instances go first, freeing their voices and stream buffers, and only then are the shared
  // sample buffers deleted.
  ReleaseAll();
  for (auto& [file, sample] : samples_)
    device_.DeleteBuffer(sample.buffer);
}

double EventSystem::Now() const
{
  // A supplied clock wins. A loopback device uses the frames it has rendered, for example 96000
  // frames at 48000 Hz is 2.0 s. Otherwise the time is wall time since construction.
  if (output_.clock)
    return output_.clock();
  if (device_.IsLoopback() && device_.SampleRate() > 0)
    return static_cast<double>(device_.RenderedFrames()) / device_.SampleRate();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

// ---------------------------------------------------------------------------------------------
// Banks and events

AudioResult EventSystem::LoadBankFile(const std::string& file)
{
  std::ifstream in(file, std::ios::binary);
  if (!in)
  {
    AudioCheck(AudioResult::FileNotFound, file);
    return AudioResult::FileNotFound;
  }
  std::stringstream text;
  text << in.rdbuf();

  auto bank = std::make_unique<Bank>();
  bank->file = file;
  std::string error;
  if (ParseBank(text.str(), folderOf(file), *bank, error) != AudioResult::Ok)
  {
    AudioCheck(AudioResult::BankInvalid, file + ": " + error);
    return AudioResult::BankInvalid;
  }
  // The duplicate check runs after parsing, so a repeated bank is parsed and then dropped, leaving
  // the registered banks untouched.
  for (const auto& loaded : banks_)
    if (loaded->name == bank->name)
    {
      AudioCheck(AudioResult::BankAlreadyLoaded, file);
      return AudioResult::BankAlreadyLoaded;
    }

  for (auto& event : bank->events)
    eventsByGuid_.try_emplace(event->guid, event.get());
  for (const auto& [path, guid] : bank->strings)
    strings_[path] = guid;
  bankFiles_.push_back(file);
  banks_.push_back(std::move(bank));
  return AudioResult::Ok;
}

AudioResult EventSystem::LookupID(const std::string& path, std::string& guid) const
{
  auto found = strings_.find(path);
  if (found == strings_.end())
  {
    AudioCheck(AudioResult::EventNotFound, path);
    return AudioResult::EventNotFound;
  }
  guid = found->second;
  return AudioResult::Ok;
}

AudioResult EventSystem::GetEventByID(const std::string& guid, EventDescription*& description)
{
  description = nullptr;
  auto found = eventsByGuid_.find(guid);
  if (found == eventsByGuid_.end())
  {
    AudioCheck(AudioResult::GuidNotFound, guid);
    return AudioResult::GuidNotFound;
  }
  description = found->second;
  // Samples are decoded lazily on the first lookup of an event rather than when its bank loads.
  loadSampleData(*description);
  return AudioResult::Ok;
}

void EventSystem::loadSampleData(EventDescription& description)
{
  if (description.sampleDataLoaded)
    return;
  // The flag is set before decoding, so a file that fails is not retried on every lookup.
  description.sampleDataLoaded = true;
  for (const std::string& file : description.Files())
  {
    // A file shared by several events is decoded only once.
    if (samples_.count(file))
      continue;
    // The entry exists before decoding, so a file that fails stays with ok false and startPlayback
    // treats it as unplayable.
    Sample& sample = samples_[file];
    DecodedSample decoded;
    // Streams are decoded while they play; without a device only the lengths matter
    const bool infoOnly = description.stream || !device_.IsOpen();
    AudioResult result = DecodeSample(file, decoded, infoOnly);
    if (!AudioCheck(result, file))
      continue;
    // For example, 88200 frames at 44100 Hz gives 2.0 s; the silent path uses this to time
    // playback.
    sample.duration = static_cast<double>(decoded.frames) / decoded.rate;
    // This only reports the problem; the file is still loaded.
    if (description.is3D && decoded.channels != 1)
      AudioCheck(AudioResult::SampleInvalid, file + ": a positioned sound must be mono");
    if (!infoOnly)
    {
      sample.buffer = device_.CreateBuffer(decoded);
      if (!sample.buffer)
      {
        AudioCheck(AudioResult::SampleInvalid, file);
        continue;
      }
    }
    sample.ok = true;
  }
}

// ---------------------------------------------------------------------------------------------
// Instances

EventSystem::Instance* EventSystem::find(InstanceId id) const
{
  auto found = instances_.find(id);
  return found == instances_.end() ? nullptr : found->second.get();
}

// Reports the bad id and returns the code, so callers can write return invalid(id).
AudioResult EventSystem::invalid(InstanceId id) const
{
  AudioCheck(AudioResult::InvalidHandle, "instance " + std::to_string(id));
  return AudioResult::InvalidHandle;
}

InstanceId EventSystem::CreateInstance(EventDescription* description)
{
  // A null description gives 0, which is how an unresolved path ends up with no instance.
  if (!description)
    return 0;
  auto instance = std::make_unique<Instance>();
  instance->id = nextInstanceId++;
  instance->description = description;
  for (const ParameterDescription& parameter : description->parameters)
    instance->parameters.push_back(parameter.defaultValue);
  // The section is worked out from the default parameter values, so the first start picks the
  // right section. The instance stays Stopped until Start.
  instance->section = derive(*instance).section;
  const InstanceId id = instance->id;
  instances_.emplace(id, std::move(instance));
  return id;
}

AudioResult EventSystem::Start(InstanceId id)
{
  Instance* instance = find(id);
  if (!instance)
    return invalid(id);
  // The current voice and stream are released before playback begins again, so restarting never
  // holds two voices.
  stopPlayback(*instance);
  startPlayback(*instance);
  return AudioResult::Ok;
}

AudioResult EventSystem::Stop(InstanceId id, StopMode mode)
{
  Instance* instance = find(id);
  if (!instance)
    return invalid(id);
  if (instance->state == PlaybackState::Stopped)
    return AudioResult::Ok;
  // A fade needs both the mode to allow it and a fadeOut above 0. A second Stop while Stopping
  // does not restart the fade, but an Immediate stop ends it at once.
  if (mode == StopMode::AllowFadeOut && instance->description->fadeOut > 0.0f)
  {
    if (instance->state != PlaybackState::Stopping)
    {
      instance->state = PlaybackState::Stopping;
      instance->fadeStart = Now();
    }
    return AudioResult::Ok;
  }
  stopPlayback(*instance);
  return AudioResult::Ok;
}

AudioResult EventSystem::Release(InstanceId id)
{
  Instance* instance = find(id);
  if (!instance)
    return invalid(id);
  instance->released = true;
  // A stopped instance is destroyed now; a playing one is destroyed by Update once it stops, and
  // its id then reports InvalidHandle.
  if (instance->state == PlaybackState::Stopped)
    destroy(id);
  return AudioResult::Ok;
}

AudioResult EventSystem::SetVolume(InstanceId id, float volume)
{
  Instance* instance = find(id);
  if (!instance)
    return invalid(id);
  instance->volume = volume;
  applyVoice(*instance);
  return AudioResult::Ok;
}

AudioResult EventSystem::SetPitch(InstanceId id, float pitch)
{
  Instance* instance = find(id);
  if (!instance)
    return invalid(id);
  instance->pitch = pitch;
  applyVoice(*instance);
  return AudioResult::Ok;
}

AudioResult EventSystem::Set3DAttributes(InstanceId id, const Attributes3D& attributes)
{
  Instance* instance = find(id);
  if (!instance)
    return invalid(id);
  instance->attributes = attributes;
  applyVoice(*instance);
  return AudioResult::Ok;
}

AudioResult EventSystem::Get3DAttributes(InstanceId id, Attributes3D& attributes) const
{
  Instance* instance = find(id);
  if (!instance)
    return invalid(id);
  attributes = instance->attributes;
  return AudioResult::Ok;
}

AudioResult EventSystem::SetParameter(InstanceId id, const std::string& name, float value)
{
  Instance* instance = find(id);
  if (!instance)
    return invalid(id);
  const int index = instance->description->FindParameter(name);
  if (index < 0)
  {
    AudioCheck(AudioResult::ParameterNotFound, instance->description->path + " " + name);
    return AudioResult::ParameterNotFound;
  }
  instance->parameters[static_cast<std::size_t>(index)] = value;
  // Going through SetParameterValues keeps the section handling and the voice update in one place.
  return SetParameterValues(id, instance->parameters);
}

AudioResult EventSystem::GetParameterValues(InstanceId id, std::vector<float>& values) const
{
  Instance* instance = find(id);
  if (!instance)
    return invalid(id);
  values = instance->parameters;
  return AudioResult::Ok;
}

AudioResult EventSystem::SetParameterValues(InstanceId id, const std::vector<float>& values)
{
  Instance* instance = find(id);
  if (!instance)
    return invalid(id);
  // Extra values are ignored, and when there are fewer values the remaining parameters keep
  // theirs.
  for (std::size_t i = 0; i < values.size() && i < instance->parameters.size(); ++i)
    instance->parameters[i] = values[i];
  const int section = derive(*instance).section;
  if (instance->stream)
  {
    // A playing piece changes section on its next bar line, from the same beat
    instance->stream->pendingSection = section == instance->stream->section ? -1 : section;
  }
  instance->section = section;
  applyVoice(*instance);
  return AudioResult::Ok;
}

AudioResult EventSystem::GetPlaybackState(InstanceId id, PlaybackState& state) const
{
  Instance* instance = find(id);
  if (!instance)
    return invalid(id);
  state = instance->state;
  return AudioResult::Ok;
}

void EventSystem::destroy(InstanceId id)
{
  auto found = instances_.find(id);
  if (found == instances_.end())
    return;
  Instance& instance = *found->second;
  // The voice and buffers are freed before the instance itself is erased.
  stopPlayback(instance);
  instances_.erase(found);
}

void EventSystem::ReleaseAll()
{
  // The ids are copied first because destroy erases entries from instances_.
  std::vector<InstanceId> ids;
  for (const auto& [id, instance] : instances_)
    ids.push_back(id);
  for (InstanceId id : ids)
    destroy(id);
}

// ---------------------------------------------------------------------------------------------
// Playback

EventSystem::Derived EventSystem::derive(const Instance& instance) const
{
  Derived derived;
  const EventDescription& description = *instance.description;
  for (std::size_t i = 0; i < description.parameters.size(); ++i)
  {
    const ParameterDescription& parameter = description.parameters[i];
    // The value is normalised to 0..1, so with min 0, max 1 and a value of 0.5, t is 0.5, and a
    // volume drive from 0.35 to 1 gives 0.675.
    const float t = std::clamp(
        (instance.parameters[i] - parameter.minimum) / (parameter.maximum - parameter.minimum), 0.0f, 1.0f);
    for (const ParameterDrive& drive : parameter.drives)
    {
      const float value = drive.from + (drive.to - drive.from) * t;
      switch (drive.target)
      {
      case ParameterTarget::Volume:
        // Several volume or pitch drives multiply together.
        derived.volume *= value;
        break;
      case ParameterTarget::Pitch:
        derived.pitch *= value;
        break;
      case ParameterTarget::Lowpass:
        // When several low-pass drives apply, the lowest gain, which is the strongest filtering,
        // wins.
        derived.lowpassGainHF = std::min(derived.lowpassGainHF, cutoffToGainHF(value));
        break;
      case ParameterTarget::Section:
      {
        const int count = static_cast<int>(description.sections.size());
        // With 3 sections, t 0.5 gives section 1, and t 1 gives 3, which is capped to 2.
        derived.section = count > 0 ? std::min(static_cast<int>(t * count), count - 1) : 0;
        break;
      }
      }
    }
  }
  return derived;
}

void EventSystem::applyVoice(Instance& instance)
{
  // Without a voice there is nothing to update; startPlayback applies the current values when it
  // takes a voice.
  if (instance.voice < 0)
    return;
  const EventDescription& description = *instance.description;
  const Derived derived = derive(instance);
  VoiceParams params;
  // The fade factor is multiplied in here, so the fade-out reaches the voice.
  params.gain = description.volume * instance.volume * derived.volume * instance.fade;
  params.pitch = description.pitch * instance.pitch * derived.pitch * instance.jitter;
  params.lowpassGainHF = derived.lowpassGainHF;
  params.positional = description.is3D;
  if (description.is3D)
  {
    const Vector3& p = instance.attributes.position;
    // The source is lowered by kListenerHeight, and distances are converted from world units to
    // audio units.
    params.position = Vector3(p.x, p.y, p.z - kListenerHeight);
    params.referenceDistance = description.minDistance / kWorldUnitsPerAudioUnit;
    params.maxDistance = description.maxDistance / kWorldUnitsPerAudioUnit;
  }
  device_.Apply(instance.voice, params);
}

void EventSystem::startPlayback(Instance& instance)
{
  const EventDescription& description = *instance.description;
  const std::vector<std::string>& files = description.Files();
  instance.state = PlaybackState::Playing;
  instance.fade = 1.0f;
  instance.jitter = 1.0f;
  // With pitchRandom 0.06 the jitter falls between 0.94 and 1.06.
  if (description.pitchRandom > 0.0f)
    instance.jitter = std::uniform_real_distribution<float>(1.0f - description.pitchRandom,
                                                            1.0f + description.pitchRandom)(random_);
  std::size_t pick = 0;
  // Music plays its current section; other events pick at random among their samples.
  if (!description.sections.empty())
    pick = static_cast<std::size_t>(instance.section);
  else if (files.size() > 1)
    pick = std::uniform_int_distribution<std::size_t>(0, files.size() - 1)(random_);
  const std::string& file = files[pick];
  auto sample = samples_.find(file);
  const bool ok = sample != samples_.end() && sample->second.ok;

  if (ok && device_.IsOpen())
  {
    InstanceId stolen = 0;
    // The device may take the voice from another instance; a stolen id of 0 means no instance lost
    // its voice.
    instance.voice = device_.AcquireVoice(instance.id, description.stream, stolen);
    if (Instance* victim = find(stolen))
    {
      // The device already took its voice back; what is left is its stream's buffers
      victim->voice = -1;
      stopPlayback(*victim);
    }
  }
  if (instance.voice >= 0)
  {
    applyVoice(instance);
    if (description.stream)
    {
      instance.stream = std::make_unique<Stream>();
      Stream& stream = *instance.stream;
      if (openSection(instance, instance.section, 0))
      {
        // For example, a bar of 2.0 s at 48000 Hz gives 96000 frames.
        stream.barFrames = static_cast<std::int64_t>(std::llround(description.bar * stream.reader.Rate()));
        // Buffers are filled until one fill fails, so a short piece may queue fewer than all of
        // them.
        for (unsigned& buffer : stream.buffers)
        {
          buffer = device_.NewBuffer();
          if (!fillBuffer(instance, buffer))
            break;
        }
        device_.Resume(instance.voice);
        return;
      }
      // stopPlayback releases the voice and marks the instance Stopped, so the state is set back
      // to Playing and the silent timing below takes over with voice at -1.
      stopPlayback(instance);
      instance.state = PlaybackState::Playing; // plays out silently below
    }
    else
    {
      // The whole decoded buffer plays, and looping is left to the device.
      device_.PlayBuffer(instance.voice, sample->second.buffer, description.loop);
      return;
    }
  }

  // No voice: play silently for as long as the sound would last, so IsPlaying still tells the truth
  const double duration = ok ? sample->second.duration : 0.0;
  const float pitch =
      std::max(description.pitch * instance.pitch * derive(instance).pitch * instance.jitter, 0.01f);
  instance.endTime =
      description.loop && ok ? std::numeric_limits<double>::infinity() : Now() + duration / pitch;
}

void EventSystem::stopPlayback(Instance& instance)
{
  // The instance itself is kept; only its voice and stream buffers are freed.
  if (instance.voice >= 0)
    device_.ReleaseVoice(instance.voice);
  instance.voice = -1;
  if (instance.stream)
  {
    for (unsigned buffer : instance.stream->buffers)
      device_.DeleteBuffer(buffer);
    instance.stream.reset();
  }
  instance.state = PlaybackState::Stopped;
}

bool EventSystem::openSection(Instance& instance, int section, std::int64_t position)
{
  Stream& stream = *instance.stream;
  const std::string& file = instance.description->Files()[static_cast<std::size_t>(section)];
  // The new file is opened into a local reader, so on failure the current reader and section stay
  // in place.
  SampleReader reader;
  if (!AudioCheck(reader.Open(file), file))
    return false;
  if (stream.reader.IsOpen() &&
      (reader.Channels() != stream.reader.Channels() || reader.Rate() != stream.reader.Rate()))
  {
    AudioCheck(AudioResult::SampleInvalid, file + ": sections of a piece must share their format");
    return false;
  }
  // The beat position carries into the new section, so 100000 frames into a 96000-frame section
  // becomes 4000.
  position %= reader.Frames();
  reader.Seek(position);
  stream.reader = std::move(reader);
  stream.section = section;
  stream.position = position;
  return true;
}

bool EventSystem::fillBuffer(Instance& instance, unsigned buffer)
{
  Stream& stream = *instance.stream;
  if (stream.ended)
    return false;
  std::int64_t frames = kStreamChunkFrames;
  if (stream.pendingSection >= 0)
  {
    // A waiting switch happens only on a bar line; otherwise the chunk is cut to end exactly
    // there. For example, with barFrames 96000 and position 90000, 6000 frames are read, and the
    // next fill starts at intoBar 0 and switches.
    const std::int64_t intoBar = stream.barFrames > 0 ? stream.position % stream.barFrames : 0;
    if (intoBar == 0)
    {
      const int next = stream.pendingSection;
      stream.pendingSection = -1;
      openSection(instance, next, stream.position);
    }
    else
    {
      frames = std::min(frames, stream.barFrames - intoBar);
    }
  }
  const int channels = stream.reader.Channels();
  stream.scratch.resize(static_cast<std::size_t>(frames * channels));
  std::int64_t read = stream.reader.Read(stream.scratch.data(), frames);
  if (read == 0)
  {
    if (!instance.description->loop)
    {
      stream.ended = true;
      return false;
    }
    // A loop rewinds to the start, and a second empty read means the file holds no frames, so the
    // stream ends rather than spinning.
    stream.reader.Seek(0);
    stream.position = 0;
    read = stream.reader.Read(stream.scratch.data(), frames);
    if (read == 0)
    {
      stream.ended = true;
      return false;
    }
  }
  stream.position += read;
  device_.Queue(instance.voice, buffer, stream.scratch.data(), read, channels, stream.reader.Rate());
  return true;
}

// Refills the buffers the device has finished with, and returns true only when the voice has
// stopped with nothing left queued.
bool EventSystem::serviceStream(Instance& instance)
{
  unsigned freed[kStreamBuffers];
  const int count = device_.UnqueueProcessed(instance.voice, freed, kStreamBuffers);
  for (int i = 0; i < count; ++i)
    if (!fillBuffer(instance, freed[i]))
      break;
  if (!device_.IsStopped(instance.voice))
    return false;
  if (device_.QueuedBuffers(instance.voice) > 0)
  {
    // Ran dry (the game did not update for a while, e.g. without focus): carry on
    device_.Resume(instance.voice);
    return false;
  }
  return true;
}

void EventSystem::Update()
{
  const double now = Now();
  std::vector<InstanceId> ids;
  ids.reserve(instances_.size());
  for (const auto& [id, instance] : instances_)
    ids.push_back(id);

  for (InstanceId id : ids)
  {
    // Each id is looked up again, and any that is gone is skipped.
    Instance* instance = find(id);
    if (!instance)
      continue;
    if (instance->state == PlaybackState::Playing || instance->state == PlaybackState::Stopping)
    {
      bool finished;
      if (instance->voice >= 0)
        finished = instance->stream ? serviceStream(*instance) : device_.IsStopped(instance->voice);
      else
        finished = now >= instance->endTime;
      if (!finished && instance->state == PlaybackState::Stopping)
      {
        const double elapsed = now - instance->fadeStart;
        // Stopping is only entered when fadeOut is above 0, so this division is defined: 0.5 s
        // into a 2 s fade gives 0.75.
        instance->fade = static_cast<float>(1.0 - elapsed / instance->description->fadeOut);
        if (instance->fade <= 0.0f)
          finished = true;
        else
          applyVoice(*instance);
      }
      if (finished)
        stopPlayback(*instance);
    }
    // This is where instances released while still playing are destroyed once they finish.
    if (instance->state == PlaybackState::Stopped && instance->released)
      destroy(id);
  }
}
} // namespace Velmor::Audio
