/*
 * Keeps the keyboard snapshot for each step and raises key events. A backend fills the snapshot
 * and modifier bits on each OnStep; without one, the keys set through SetKeyDown are copied in,
 * and modifier bits come from the held modifier keys. Instance points at the most recently built
 * manager, and it is cleared only by that manager's destructor.
 */
#include <Velmor/Systems/Input/KeyboardManager.h>

#include <utility>

namespace Velmor
{
KeyboardManager* KeyboardManager::Instance = nullptr;

namespace
{
struct ModifierKey
{
  KeyboardKey key;
  std::uint16_t bit;
};

// Without a backend, only these eight bits can be set; lock and mode bits stay zero.
constexpr ModifierKey ModifierKeys[] = {
    {KeyboardKey::LeftShift, KeyModifier::LeftShift},
    {KeyboardKey::RightShift, KeyModifier::RightShift},
    {KeyboardKey::LeftControl, KeyModifier::LeftControl},
    {KeyboardKey::RightControl, KeyModifier::RightControl},
    {KeyboardKey::LeftAlt, KeyModifier::LeftAlt},
    {KeyboardKey::RightAlt, KeyModifier::RightAlt},
    {KeyboardKey::LeftGui, KeyModifier::LeftGui},
    {KeyboardKey::RightGui, KeyModifier::RightGui},
};

// The key's value becomes the index into the state tables.
std::size_t slot(KeyboardKey key)
{
  return static_cast<std::uint8_t>(key);
}
} // namespace

KeyboardManager::KeyboardManager() : EventDispatcher<KeyboardManagerEvent>(this)
{
  Instance = this;
}

KeyboardManager::~KeyboardManager()
{
  // The backend lets go of the device while the manager it reports to still exists
  backend_.reset();
  if (Instance == this)
    Instance = nullptr;
}

void KeyboardManager::OnStep()
{
  if (backend_)
  {
    backend_->Read(current_, modifiers_);
    return;
  }
  // IsDown sees a SetKeyDown change only after the next step copies it in.
  current_ = held_;
  modifiers_ = 0;
  for (const ModifierKey& modifier : ModifierKeys)
    if (held_[slot(modifier.key)])
      modifiers_ |= modifier.bit;
}

bool KeyboardManager::IsDown(KeyboardKey key) const
{
  return current_[slot(key)];
}

void KeyboardManager::SetKeyDown(KeyboardKey key, bool down)
{
  // Setting a key to the state it already has dispatches nothing, so listeners never get a
  // duplicate down or up.
  if (held_[slot(key)] == down)
    return;
  held_[slot(key)] = down;
  KeyboardKeyArgs args;
  args.pressed = down;
  args.key = key;
  Dispatch(down ? KM_KEY_DOWN : KM_KEY_UP, &args);
}

void KeyboardManager::SetBackend(std::unique_ptr<KeyboardBackend> backend)
{
  backend_ = std::move(backend);
}
} // namespace Velmor
