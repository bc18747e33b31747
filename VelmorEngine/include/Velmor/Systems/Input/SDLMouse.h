#pragma once

// The desktop mouse: SDL's button mask and pointer read at every update, SDL's mouse events raised
// as the mouse manager's, and SDL's relative mode, cursor and warping

#include <Velmor/Systems/Input/MouseManager.h>

namespace Velmor
{
class Application;
struct SDLEventArgs;

class SDLMouse : public MouseBackend
{
public:
  /// Listens to the application's SDL mouse events
  SDLMouse(MouseManager& mouse, Application& app);
  ~SDLMouse() override;

  SDLMouse(const SDLMouse&) = delete;
  SDLMouse& operator=(const SDLMouse&) = delete;

  std::uint32_t Read(Vector2& position) override;
  /// Within the window that has the mouse
  void Warp(const Vector2& position) override;
  void SetRelativeMode(bool on) override;
  bool IsRelativeMode() const override;
  void ShowCursor(bool show) override;
  bool IsCursorShown() const override;

private:
  void onButton(void* sender, SDLEventArgs* args);
  void onMotion(void* sender, SDLEventArgs* args);
  void onWheel(void* sender, SDLEventArgs* args);

  MouseManager& mouse_;
  Application* app_;
};
} // namespace Velmor
