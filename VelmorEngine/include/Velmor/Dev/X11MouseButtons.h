#pragma once

// Mouse buttons pressed through the X server's test extension: SDL hears them from the window system
// exactly as it hears a person's clicks, so its own button state (which the mouse manager polls)
// follows them. Pushed SDL button events alone reach only the event listeners. Only for a window on
// X; the libraries are loaded when needed, so programs do not depend on them

#include <SDL.h>

#include <memory>

namespace Velmor::Dev
{
class X11MouseButtons
{
public:
  /// Null when the window is not an X window or the server has no test extension
  static std::unique_ptr<X11MouseButtons> Open(SDL_Window* window);

  X11MouseButtons(const X11MouseButtons&) = delete;
  X11MouseButtons& operator=(const X11MouseButtons&) = delete;

  /// Presses or releases the SDL button (left, middle, right) where the pointer is
  void Set(int button, bool down);

private:
  X11MouseButtons() = default;

  void* display_ = nullptr;
  int (*fakeButton_)(void*, unsigned int, int, unsigned long) = nullptr;
  int (*flush_)(void*) = nullptr;
};
} // namespace Velmor::Dev
