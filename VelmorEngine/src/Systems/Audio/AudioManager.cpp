/*
 * Runs the game's sound. It builds the event system and loads every bank named in a GUID listing,
 * with the strings bank last, and it plays named sounds by path. Cues reach it through the
 * SoundBackend methods, and cues_ maps each registered cue to a binding that holds a pointer to
 * its cached event description and its own instance id. A cue whose path is not cached yet waits
 * in pending_. OnUpdate then looks the path up once, caches the result in descriptions_ and
 * attaches the cue. Master volume scales the whole mix, and losing window focus mutes it until
 * focus returns.
 */
#include <Velmor/Systems/Audio/AudioManager.h>

#include "EventSystem.h"

#include <Velmor/Systems/Window/WindowManager.h>
#include <Velmor/Utilities/Assert.h>

#include <algorithm>
#include <fstream>

namespace Velmor
{
using Audio::PlaybackState;
using Audio::StopMode;

AudioManager* AudioManager::Instance = nullptr;

namespace
{
const std::string kAudioFolder = "Assets/Audio/";
const std::string kBankFolder = "Assets/Audio/Desktop/";
// This is compared with the text after "bank:/" in each listing line, so it has no extension;
// ".bank" is added when the file is loaded.
const std::string kStringsBank = "Master Bank.strings";

// The listing may come from Windows
void trimLineEnd(std::string& line)
{
  // Both end characters are stripped, so a CRLF line still yields a name that equals kStringsBank
  // and a file name without a trailing carriage return.
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
    line.pop_back();
}
} // namespace

AudioManager::AudioManager(const std::string& guidFile, const AudioOutput& output)
{
  const std::string listingPath = kAudioFolder + guidFile;
  std::ifstream listing(listingPath);
  Assert(listing.is_open(), "Error opening GUID file.\n%s", listingPath);

  Instance = this;
  system_ = std::make_unique<Audio::EventSystem>(output);
  // This routes SoundCue calls to this manager; the destructor clears it only if no other backend
  // has replaced it since.
  SoundCue::SetBackend(this);

  // Every "bank:/Name" line names a bank; the strings bank goes last, once, so every event of
  // every bank is there when paths are looked up
  std::string line;
  while (std::getline(listing, line))
  {
    trimLineEnd(line);
    const auto at = line.find("bank:/");
    if (at == std::string::npos)
      continue;
    // The offset of 6 skips "bank:/", so "bank:/SFX" gives "SFX", which loads as
    // "Assets/Audio/Desktop/SFX.bank".
    const std::string name = line.substr(at + 6);
    if (name == kStringsBank)
      continue;
    system_->LoadBankFile(kBankFolder + name + ".bank");
  }
  // The strings bank is loaded even when the listing never names it.
  system_->LoadBankFile(kBankFolder + kStringsBank + ".bank");
  system_->SetMasterVolume(masterVolume_);

  // Focus muting is only wired when a window manager exists at this point; focusConnected_ lets
  // the destructor disconnect only what was connected here.
  if (WindowManager::Instance)
  {
    WindowManager::Instance->Connect(WM_FOCUS_CHANGED, this, &AudioManager::onFocusChanged);
    focusConnected_ = true;
  }
}

AudioManager::~AudioManager()
{
  if (focusConnected_ && WindowManager::Instance)
    WindowManager::Instance->Disconnect(WM_FOCUS_CHANGED, this, &AudioManager::onFocusChanged);
  // The named cues are destroyed while system_ and the maps are still alive. ReleaseAll then ends
  // every instance, so the bindings cleared below hold only dead ids.
  named_.clear();
  system_->ReleaseAll();
  // Cues outliving the manager go back to detached and silent
  for (auto& [cue, binding] : cues_)
    Detach(*cue);
  cues_.clear();
  pending_.clear();
  descriptions_.clear();
  if (SoundCue::GetBackend() == this)
    SoundCue::SetBackend(nullptr);
  system_.reset();
  if (Instance == this)
    Instance = nullptr;
}

void AudioManager::SetVolume(float volume)
{
  masterVolume_ = volume;
  system_->SetMasterVolume(volume);
  // Updating at once lets the new master volume take effect without waiting for OnUpdate.
  system_->Update();
}

bool AudioManager::IsPlaying(const std::string& path)
{
  auto found = named_.find(path);
  // Only paths started through Play are known here; any other path reports false.
  return found != named_.end() && found->second->IsPlaying();
}

void AudioManager::Play(const std::string& path, int mode)
{
  // The first call builds and keeps one cue for the path, passing mode to its constructor; later
  // calls replay that same cue with the new mode.
  auto found = named_.find(path);
  if (found == named_.end())
    named_.emplace(path, std::make_unique<SoundCue>(path, true, mode));
  else
    found->second->Play(mode);
}

void AudioManager::Stop(const std::string& path, bool fade)
{
  auto found = named_.find(path);
  if (found != named_.end())
    found->second->Stop(fade);
}

void AudioManager::OnUpdate()
{
  std::vector<SoundCue*> pending;
  // Swapping empties pending_ before the loop, so cues registered while it runs wait for the next
  // update instead of changing the vector being walked.
  pending.swap(pending_);
  for (SoundCue* cue : pending)
  {
    // The entry is created as null, so a failed lookup leaves it null; attach then gets no
    // instance, because CreateInstance returns 0 for a null description.
    auto [entry, added] = descriptions_.try_emplace(cue->GetPath(), nullptr);
    if (added)
    {
      // A path that does not resolve is cached as nothing: reported once, silent afterwards
      std::string guid;
      if (system_->LookupID(cue->GetPath(), guid) == AudioResult::Ok)
        system_->GetEventByID(guid, entry->second);
    }
    // A cue can be unregistered while it waits, so only cues still in cues_ are attached.
    auto binding = cues_.find(cue);
    if (binding != cues_.end())
      attach(*cue, binding->second, &entry->second);
  }
  system_->Update();
}

void AudioManager::OnFocusChanged(bool focused)
{
  if (!focused)
  {
    savedVolume_ = masterVolume_;
    SetVolume(0.0f);
  }
  else
  {
    SetVolume(savedVolume_);
  }
}

void AudioManager::onFocusChanged(void*, WindowFocusArgs* args)
{
  OnFocusChanged(args->focused);
}

bool AudioManager::HasDevice() const
{
  return system_->HasDevice();
}

void AudioManager::RenderSamples(float* stereo, int frames)
{
  system_->Render(stereo, frames);
}

std::vector<std::string> AudioManager::GetBankList() const
{
  return system_->GetBankList();
}

void AudioManager::Register(SoundCue& cue)
{
  // This creates a default binding on the first registration and reuses the existing one on a
  // repeat. A cached path attaches at once; an uncached one waits for OnUpdate.
  CueBinding& binding = cues_[&cue];
  auto found = descriptions_.find(cue.GetPath());
  if (found != descriptions_.end())
    attach(cue, binding, &found->second);
  else
    pending_.push_back(&cue);
}

void AudioManager::Unregister(SoundCue& cue)
{
  // The cue is taken out of pending_ first, so OnUpdate never reaches a cue that has left.
  pending_.erase(std::remove(pending_.begin(), pending_.end(), &cue), pending_.end());
  auto found = cues_.find(&cue);
  if (found == cues_.end())
    return;
  // The binding is copied because erasing the entry invalidates found.
  const CueBinding binding = found->second;
  cues_.erase(found);
  if (binding.instance && system_->IsValid(binding.instance))
  {
    // A one-shot finishes on its own; a loop nobody can reach any more would never end
    if ((*binding.event)->loop)
      system_->Stop(binding.instance, StopMode::AllowFadeOut);
    system_->Release(binding.instance);
  }
}

// Any earlier instance is faded and released before the new one is made, so a cue keeps at most
// one own instance.
void AudioManager::attach(SoundCue& cue, CueBinding& binding, Audio::EventDescription* const* event)
{
  binding.event = event;
  if (binding.instance && system_->IsValid(binding.instance))
  {
    system_->Stop(binding.instance, StopMode::AllowFadeOut);
    system_->Release(binding.instance);
  }
  binding.instance = createInstance(cue, *event);
  Attach(cue);
}

std::uint32_t AudioManager::createInstance(const SoundCue& cue, Audio::EventDescription* event)
{
  const std::uint32_t instance = system_->CreateInstance(event);
  if (instance)
  {
    configure(cue, instance);
    // Only positioned events take the cue's 3D attributes.
    if (event->is3D)
      system_->Set3DAttributes(instance, cue.GetAttributes());
  }
  return instance;
}

void AudioManager::configure(const SoundCue& cue, std::uint32_t instance)
{
  // The master volume scales the whole mix, so an instance only carries the cue's own volume
  system_->SetVolume(instance, cue.GetVolume());
  system_->SetPitch(instance, cue.GetPitch());
}

AudioManager::CueBinding* AudioManager::binding(SoundCue& cue)
{
  auto found = cues_.find(&cue);
  return found == cues_.end() ? nullptr : &found->second;
}

std::uint32_t AudioManager::ownInstance(SoundCue& cue)
{
  const CueBinding* bound = binding(cue);
  return bound ? bound->instance : 0;
}

// Makes a separate instance that copies the own instance's current position and parameter values,
// so the shot matches it. The shot is released right after Start, and the event system destroys it
// once it stops.
void AudioManager::PlayOneShot(SoundCue& cue)
{
  const CueBinding* bound = binding(cue);
  if (!bound || !bound->event)
    return;
  Audio::EventDescription* event = *bound->event;
  const std::uint32_t shot = system_->CreateInstance(event);
  if (!shot)
    return;
  configure(cue, shot);
  if (event->is3D)
  {
    Attributes3D attributes = cue.GetAttributes();
    if (bound->instance)
      system_->Get3DAttributes(bound->instance, attributes);
    system_->Set3DAttributes(shot, attributes);
  }
  if (bound->instance)
  {
    std::vector<float> values;
    system_->GetParameterValues(bound->instance, values);
    system_->SetParameterValues(shot, values);
  }
  system_->Start(shot);
  system_->Release(shot);
}

void AudioManager::PlayOwn(SoundCue& cue)
{
  CueBinding* bound = binding(cue);
  if (!bound || !bound->event)
    return;
  // This recreates the instance lazily, for example after StopOwn reset it to 0. Volume and pitch
  // are reapplied because the cue may have changed them, and Start restarts from the beginning.
  if (!bound->instance)
    bound->instance = createInstance(cue, *bound->event);
  if (bound->instance)
  {
    configure(cue, bound->instance);
    system_->Start(bound->instance);
  }
}

// Returns false when there is no instance. Releasing it and zeroing the id makes the next PlayOwn
// start a fresh instance, while a fading one keeps sounding until its fade ends.
bool AudioManager::StopOwn(SoundCue& cue, bool fade)
{
  CueBinding* bound = binding(cue);
  if (!bound || !bound->instance)
    return false;
  system_->Stop(bound->instance, fade ? StopMode::AllowFadeOut : StopMode::Immediate);
  system_->Release(bound->instance);
  bound->instance = 0;
  return true;
}

SoundBackend::OwnInstance AudioManager::GetOwnInstance(SoundCue& cue)
{
  const std::uint32_t instance = ownInstance(cue);
  if (!instance)
    return OwnInstance::None;
  PlaybackState state = PlaybackState::Stopped;
  system_->GetPlaybackState(instance, state);
  // Ended means the instance still exists but has stopped, for example a one-shot that has played
  // out.
  return state == PlaybackState::Stopped ? OwnInstance::Ended : OwnInstance::Sounding;
}

void AudioManager::ApplyVolume(SoundCue& cue)
{
  const std::uint32_t instance = ownInstance(cue);
  if (instance && cue.GetVolume() < masterVolume_)
    system_->SetVolume(instance, cue.GetVolume());
}

void AudioManager::ApplyAttributes(SoundCue& cue)
{
  if (const std::uint32_t instance = ownInstance(cue))
    system_->Set3DAttributes(instance, cue.GetAttributes());
}

void AudioManager::SetParameter(SoundCue& cue, const char* name, float value)
{
  if (const std::uint32_t instance = ownInstance(cue))
    system_->SetParameter(instance, name, value);
}
} // namespace Velmor
