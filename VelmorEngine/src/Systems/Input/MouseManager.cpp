/*
 * Keeps the mouse button mask and position for each step and raises button and move events. A
 * backend reads them, warps the pointer and owns the relative-mode and cursor settings; without
 * one, values set through SetButtonDown and SetPosition are copied in on each step. The flags are
 * stored either way, but the getters ask the backend whenever one is set.
 */
#include <Velmor/Systems/Input/MouseManager.h>

#include <utility>

namespace Velmor
{
MouseManager* MouseManager::Instance = nullptr;

namespace
{
// Zero for numbers outside 1-32
std::uint32_t maskOf(MouseButton button)
{
  const int number = static_cast<int>(button);
  // For example, button 3 gives 1 << 2 = 4, while 0 and 33 give 0, which every caller treats as no
  // button.
  return number < 1 || number > 32 ? 0u : 1u << (number - 1);
}
} // namespace

MouseManager::MouseManager() : EventDispatcher<MouseManagerEvent>(this)
{
  Instance = this;
}

MouseManager::~MouseManager()
{
  // The backend lets go of the device while the manager it reports to still exists
  backend_.reset();
  if (Instance == this)
    Instance = nullptr;
}

void MouseManager::OnStep()
{
  if (backend_)
  {
    currentButtons_ = backend_->Read(position_);
    return;
  }
  // Without a backend, IsButtonDown sees SetButtonDown changes only after the next step.
  currentButtons_ = heldButtons_;
  position_ = heldPosition_;
}

bool MouseManager::IsButtonDown(MouseButton button) const
{
  const std::uint32_t mask = maskOf(button);
  // A button number outside 1-32 always reads as up.
  return mask != 0 && (currentButtons_ & mask) == mask;
}

void MouseManager::SetButtonDown(MouseButton button, bool down)
{
  const std::uint32_t mask = maskOf(button);
  if (mask == 0 || ((heldButtons_ & mask) != 0) == down)
    return;
  // Only the one bit changes. A repeated set of the same state returned early, so each event marks
  // a real change.
  heldButtons_ = down ? heldButtons_ | mask : heldButtons_ & ~mask;
  MouseButtonArgs args;
  args.pressed = down;
  args.button = button;
  args.position = heldPosition_;
  args.clicks = 1;
  Dispatch(down ? MM_BUTTON_DOWN : MM_BUTTON_UP, &args);
}

void MouseManager::SetPosition(const Vector2& position)
{
  if (backend_)
  {
    // With a backend the pointer is warped instead: heldPosition_ is left alone and no move event
    // is dispatched here.
    backend_->Warp(position);
    return;
  }
  MouseMoveArgs args;
  args.position = position;
  // The delta is measured from the last set position; for example, going from (10,10) to (15,8)
  // gives (5,-2).
  args.delta = position - heldPosition_;
  heldPosition_ = position;
  Dispatch(MM_MOVE, &args);
}

void MouseManager::SetRelativeMode(bool on)
{
  // The flag is stored even with a backend, but IsRelativeMode then asks the backend instead.
  relativeMode_ = on;
  if (backend_)
    backend_->SetRelativeMode(on);
}

bool MouseManager::IsRelativeMode() const
{
  return backend_ ? backend_->IsRelativeMode() : relativeMode_;
}

void MouseManager::ShowCursor(bool show)
{
  cursorShown_ = show;
  if (backend_)
    backend_->ShowCursor(show);
}

bool MouseManager::IsCursorShown() const
{
  return backend_ ? backend_->IsCursorShown() : cursorShown_;
}

void MouseManager::SetBackend(std::unique_ptr<MouseBackend> backend)
{
  backend_ = std::move(backend);
}
} // namespace Velmor
