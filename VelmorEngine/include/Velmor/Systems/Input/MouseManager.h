#pragma once

// The mouse as engine events and polled button states, in window pixels. A backend reads a real
// mouse and does what only a device can (relative mode, the cursor, warping); without one the
// pointer and buttons are what code sets

#include <Velmor/Math/Vector2.h>
#include <Velmor/Systems/System.h>
#include <Velmor/Utilities/EventDispatcher.h>

#include <cstdint>
#include <memory>

namespace Velmor
{
/// SDL's numbering
enum class MouseButton : std::uint8_t
{
  Left = 1,
  Middle = 2,
  Right = 3,
  X1 = 4,
  X2 = 5
};

enum MouseManagerEvent
{
  MM_BUTTON_DOWN = 0,
  MM_BUTTON_UP = 1,
  MM_MOVE = 2,
  MM_SCROLL = 3
};

struct MouseButtonArgs : EventArgs
{
  bool pressed = false;
  MouseButton button = MouseButton::Left;
  /// Window pixels
  Vector2 position;
  std::uint8_t clicks = 0;
};

struct MouseMoveArgs : EventArgs
{
  Vector2 position;
  /// The relative motion of this event
  Vector2 delta;
};

struct MouseScrollArgs : EventArgs
{
  /// The wheel's x and y
  Vector2 delta;
};

/// Where a mouse manager reads a real mouse. A backend also raises the manager's MM_* events from the
/// device's own (through the manager's Dispatch)
class MouseBackend
{
public:
  virtual ~MouseBackend() = default;
  /// The held buttons (bit n - 1 for button n) and the pointer's position; once per update
  virtual std::uint32_t Read(Vector2& position) = 0;
  /// Moves the pointer within the window
  virtual void Warp(const Vector2& position) = 0;
  virtual void SetRelativeMode(bool on) = 0;
  virtual bool IsRelativeMode() const = 0;
  virtual void ShowCursor(bool show) = 0;
  virtual bool IsCursorShown() const = 0;
};

class MouseManager : public System, public EventDispatcher<MouseManagerEvent>
{
public:
  MouseManager();
  ~MouseManager() override;

  MouseManager(const MouseManager&) = delete;
  MouseManager& operator=(const MouseManager&) = delete;

  /// Takes the buttons and position for the step: the backend's, or without one those set by code
  void OnStep() override;

  /// Whether the button was down at the last update; numbers outside 1-32 are never down
  bool IsButtonDown(MouseButton button) const;
  /// Position read at the last update
  const Vector2& GetPosition() const { return position_; }

  /// Without a backend, holds the button down or lets it go: a change raises MM_BUTTON_DOWN or
  /// MM_BUTTON_UP (one click, at the pointer) at once, and IsButtonDown follows at the next update
  void SetButtonDown(MouseButton button, bool down);
  /// Moves the pointer. A backend warps the device's pointer, which then reports the move itself;
  /// without one MM_MOVE is raised at once, and GetPosition follows at the next update
  void SetPosition(const Vector2& position);

  /// Relative mode hides the cursor and holds it in the window. Without a backend these only
  /// remember what was asked
  void SetRelativeMode(bool on);
  bool IsRelativeMode() const;
  void ShowCursor(bool show);
  bool IsCursorShown() const;

  /// The mouse read at every update, owned by the manager; null for none
  void SetBackend(std::unique_ptr<MouseBackend> backend);
  MouseBackend* GetBackend() const { return backend_.get(); }

  static MouseManager* Instance;

private:
  std::uint32_t heldButtons_ = 0;
  Vector2 heldPosition_;
  bool relativeMode_ = false;
  bool cursorShown_ = true;

  std::uint32_t currentButtons_ = 0;
  Vector2 position_;
  std::unique_ptr<MouseBackend> backend_;
};
} // namespace Velmor
