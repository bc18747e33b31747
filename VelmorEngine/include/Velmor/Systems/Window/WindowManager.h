#pragma once

// The one SDL window with its OpenGL context: size, position, focus, full screen, display modes,
// and the resize and focus events that the rest of the engine listens to

#include <Velmor/Application/Application.h>
#include <Velmor/Math/Color.h>
#include <Velmor/Math/Vector2.h>
#include <Velmor/Systems/System.h>
#include <Velmor/Utilities/EventDispatcher.h>
#include <Velmor/Utilities/JsonSerializer.h>

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Velmor
{
struct SDLEventArgs;

enum WindowManagerEventType
{
  WM_RESIZE = 0,
  WM_FOCUS_CHANGED = 1
};

struct WindowResizeArgs : EventArgs
{
  int width = 0;
  int height = 0;
};

struct WindowFocusArgs : EventArgs
{
  bool focused = false;
};

/// Also the application's frame target: frames are cleared to the background colour and swapped
/// here, and run only while the window has the input focus
class WindowManager : public System, public EventDispatcher<WindowManagerEventType>, public FrameTarget
{
public:
  /// Creates the window (always with SDL_WINDOW_OPENGL) and its compatibility-profile context
  WindowManager(const std::string& title, int width, int height, std::uint32_t flags, int x, int y);
  ~WindowManager() override;

  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  SDL_Window* GetHandle() const { return window_; }
  /// The native window (an X11 window id on Linux, an HWND on Windows), or null
  void* GetPlatformHandle() const;

  const Vector2& GetSize() const { return size_; }
  /// Resizes around the window's centre; SDL gets the size truncated to whole pixels
  void SetSize(const Vector2& newSize);
  const Vector2& GetPosition() const { return position_; }

  bool IsFocused() const override { return focused_; }
  bool IsFullScreen() const { return fullScreen_; }
  /// Full screen at the desktop mode, or back to a centred window
  void SetFullScreen(bool on);

  int GetDisplayIndex() const;
  /// Every mode of the window's display, in SDL's order
  std::vector<SDL_DisplayMode> GetDisplayModes() const;
  /// The window's full-screen display mode as SDL reports it
  SDL_DisplayMode GetDisplayMode() const;
  /// Applies the mode's size, and the mode itself for full screen, keeping the full-screen state
  void SetDisplayMode(const SDL_DisplayMode& mode);

  const Color& GetBackgroundColor() const { return backgroundColor_; }
  /// Stores the colour and makes it the OpenGL clear colour
  void SetBackgroundColor(const Color& color);

  /// Clears the back buffer to the background colour
  void BeginFrame() override;
  /// Swaps the buffers
  void EndFrame() override { SwapBuffers(); }

  /// Shows the frame; a screenshot requested for this frame is read back first
  void SwapBuffers();
  /// Saves the back buffer as PNG right now (call after drawing, before the swap)
  bool SaveScreenshot(const std::string& path) const;
  /// Saves the back buffer of the frame being drawn just before it is swapped
  void RequestScreenshot(const std::string& path) { pendingScreenshot_ = path; }

  static WindowManager* Instance;

private:
  void onWindowEvent(void* sender, SDLEventArgs* args);

  bool focused_ = true;
  bool fullScreen_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  Vector2 size_;
  Vector2 position_;
  Color backgroundColor_;
  std::string pendingScreenshot_;
};

/// A display mode as the pages see it: {"width", "height", "refreshRate"}; reading zeroes the pixel
/// format and driver data, and missing or non-number members read 0
template <> struct JsonSerializer<SDL_DisplayMode>
{
  static Json Serialize(const SDL_DisplayMode& value);
  static void Deserialize(const Json& json, SDL_DisplayMode& out);
};
} // namespace Velmor
