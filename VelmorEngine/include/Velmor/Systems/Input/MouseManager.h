#pragma once

// The mouse as engine events and polled button states, in window pixels

#include <Velmor/Math/Vector2.h>
#include <Velmor/Systems/System.h>
#include <Velmor/Utilities/EventDispatcher.h>

#include <cstdint>

namespace Velmor
{
struct SDLEventArgs;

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
  /// SDL's relative motion of this event
  Vector2 delta;
};

struct MouseScrollArgs : EventArgs
{
  /// SDL's wheel x and y
  Vector2 delta;
};

class MouseManager : public System, public EventDispatcher<MouseManagerEvent>
{
public:
  /// Needs the application: it subscribes to the SDL mouse events
  MouseManager();
  ~MouseManager() override;

  MouseManager(const MouseManager&) = delete;
  MouseManager& operator=(const MouseManager&) = delete;

  void OnUpdate() override;

  /// Whether the button was down at the last update; numbers outside SDL's 1-32 are never down
  bool IsButtonDown(MouseButton button) const;
  /// Position read at the last update
  const Vector2& GetPosition() const { return position_; }

  /// Relative mode hides the cursor and holds it in the window
  void SetRelativeMode(bool on);
  bool IsRelativeMode() const;
  void ShowCursor(bool show);
  bool IsCursorShown() const;

  static MouseManager* Instance;

private:
  void onButton(void* sender, SDLEventArgs* args);
  void onMotion(void* sender, SDLEventArgs* args);
  void onWheel(void* sender, SDLEventArgs* args);

  std::uint32_t previousButtons_ = 0;
  std::uint32_t currentButtons_ = 0;
  Vector2 position_;
};
} // namespace Velmor
