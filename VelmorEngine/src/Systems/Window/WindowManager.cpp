/*
 * Opens the engine's SDL window with an OpenGL compatibility context and makes it the
 * application's frame target. It also installs itself as the size source for cameras and as the
 * OpenGL backend for rendering and physics debug lines, and the destructor undoes these steps.
 * Size, position, focus and full-screen state are kept in fields, updated both by its own setters
 * and by SDL window events arriving through the application's SDL dispatcher. Resize and focus
 * changes are then re-dispatched to this object's own listeners. Each frame BeginFrame clears the
 * screen and SwapBuffers presents it, first writing any pending screenshot from the back buffer.
 */
#include <Velmor/Application/Application.h>
#include <Velmor/Entity/Camera.h>
#include <Velmor/Graphics/GLRenderEffects.h>
#include <Velmor/Graphics/RenderSystem.h>
#include <Velmor/Physics/Dynamics/PhysicsDebugDrawer.h>
#include <Velmor/Systems/Window/WindowManager.h>
#include <Velmor/Utilities/Assert.h>

#include <GL/glew.h>
#include <SDL_image.h>
#include <SDL_syswm.h>

#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace Velmor
{
WindowManager* WindowManager::Instance = nullptr;

namespace
{
#if defined(__SANITIZE_ADDRESS__)
// Closing the X display unloads Mesa's driver; leaks found at exit inside an unloaded library have
// no module name, so the leak suppressions could not match them. Sanitizer builds keep it mapped
void keepGLDriverLoaded()
{
  // dl_iterate_phdr visits every loaded module. RTLD_NOLOAD only adds a reference to a library
  // that is already loaded, and RTLD_NODELETE keeps it mapped after its last dlclose. Returning 0
  // continues the walk.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*)
      {
        const char* name = info->dlpi_name;
        if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libGLX_mesa") ||
                     std::strstr(name, "libgallium")))
          dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}
#else
// Without the address sanitizer, the driver is left to unload normally.
void keepGLDriverLoaded() {}
#endif
} // namespace

WindowManager::WindowManager(const std::string& title, int width, int height, std::uint32_t flags, int x,
                             int y)
    : EventDispatcher<WindowManagerEventType>(this)
{
  // The constructor connects to the application's SDL dispatcher and sets its frame target, so the
  // application must exist first.
  Assert(Application::Instance != nullptr, "Application instance doesn't exist.");
  Instance = this;
  // While the window exists, cameras fill it and worlds draw with OpenGL
  Camera::SetDefaultSizeSource([this] { return GetSize(); });
  RenderSystem::SetEffectSource(&GLRenderEffect::Get);
  ECS::PhysicsDebugDrawer::SetLineRenderer(&ECS::PhysicsDebugDrawer::DrawLines);

  // The renderer mixes shaders with fixed-function matrices and immediate-mode debug lines
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  // SDL applies GL attributes only to contexts created after they are set, so these must precede
  // SDL_GL_CreateContext.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  // SDL_WINDOW_OPENGL is always added to the caller's flags, because a GL context can only be
  // created on such a window.
  window_ = SDL_CreateWindow(title.c_str(), x, y, width, height, flags | SDL_WINDOW_OPENGL);
  fullScreen_ = (flags & SDL_WINDOW_FULLSCREEN) != 0 || (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  context_ = SDL_GL_CreateContext(window_);
  // Called after the context exists, since creating the context is what loads the driver modules.
  keepGLDriverLoaded();

  Application::Instance->GetSDLEventDispatcher().Connect(SDL_WINDOWEVENT, this,
                                                         &WindowManager::onWindowEvent);

  // Makes GLEW look up every entry point, not only those advertised in the extension string.
  glewExperimental = GL_TRUE;
  const GLenum glewResult = glewInit();
  // Without an X display (SDL's EGL-based offscreen driver) GLEW still loads every entry point
  // and then reports the missing GLX display
  const bool loaded = glewResult == GLEW_OK || glewResult == GLEW_ERROR_NO_GLX_DISPLAY;
  Assert(loaded && GLEW_VERSION_3_3, "Opengl 3.3+ is required.");

  // Reads the actual size and position back, since x and y may be SDL placeholders such as
  // SDL_WINDOWPOS_CENTERED and SDL may adjust the size.
  int w = 0, h = 0, px = 0, py = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GetWindowPosition(window_, &px, &py);
  size_ = Vector2(static_cast<float>(w), static_cast<float>(h));
  position_ = Vector2(static_cast<float>(px), static_cast<float>(py));
  Application::Instance->SetFrameTarget(this);
}

WindowManager::~WindowManager()
{
  if (Application::Instance)
  {
    Application::Instance->GetSDLEventDispatcher().Disconnect(SDL_WINDOWEVENT, this,
                                                              &WindowManager::onWindowEvent);
    // Clears the frame target only if it is still this window, leaving any other target in place.
    if (Application::Instance->GetFrameTarget() == this)
      Application::Instance->SetFrameTarget(nullptr);
  }
  // The context is deleted before the window it was created on.
  if (context_)
    SDL_GL_DeleteContext(context_);
  if (window_)
    SDL_DestroyWindow(window_);
  // Balances SDL_InitSubSystem in the constructor; SDL counts these calls per subsystem.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // Only the current instance resets the global hooks, so destroying a second manager does not
  // unhook the one in use.
  if (Instance == this)
  {
    Instance = nullptr;
    Camera::SetDefaultSizeSource(nullptr);
    RenderSystem::SetEffectSource(nullptr);
    ECS::PhysicsDebugDrawer::SetLineRenderer(nullptr);
  }
}

void* WindowManager::GetPlatformHandle() const
{
  // SDL_GetWindowWMInfo fails unless info.version is filled in first, which SDL_VERSION does.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window_ || !SDL_GetWindowWMInfo(window_, &info))
    return nullptr;
  switch (info.subsystem)
  {
#if defined(SDL_VIDEO_DRIVER_X11)
  case SDL_SYSWM_X11:
    // An X11 Window is an integer id, not a pointer, hence the conversion through uintptr_t.
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(info.info.x11.window));
#endif
#if defined(SDL_VIDEO_DRIVER_WINDOWS)
  case SDL_SYSWM_WINDOWS:
    return info.info.win.window;
#endif
  default:
    return nullptr;
  }
}

void WindowManager::onWindowEvent(void*, SDLEventArgs* args)
{
  const SDL_WindowEvent& event = args->event->window;
  // Only this window's events (a test or a tool may open windows of its own)
  if (event.windowID != SDL_GetWindowID(window_))
    return;
  switch (event.event)
  {
  case SDL_WINDOWEVENT_RESIZED:
  {
    // For a resize, data1 and data2 carry the new width and height; for a move, the new x and y.
    size_ = Vector2(static_cast<float>(event.data1), static_cast<float>(event.data2));
    WindowResizeArgs resize;
    resize.width = event.data1;
    resize.height = event.data2;
    Dispatch(WM_RESIZE, &resize);
    break;
  }
  case SDL_WINDOWEVENT_MOVED:
    position_ = Vector2(static_cast<float>(event.data1), static_cast<float>(event.data2));
    break;
  case SDL_WINDOWEVENT_FOCUS_GAINED:
  case SDL_WINDOWEVENT_FOCUS_LOST:
  {
    focused_ = event.event == SDL_WINDOWEVENT_FOCUS_GAINED;
    WindowFocusArgs focus;
    focus.focused = focused_;
    Dispatch(WM_FOCUS_CHANGED, &focus);
    break;
  }
  default:
    break;
  }
}

void WindowManager::SetSize(const Vector2& newSize)
{
  // Keeps the window centred on the same point. Position (100,100) and size (800,600) give centre
  // (500,400), so a new size of (1024,768) moves the position to (-12,16).
  const Vector2 centre = position_ + size_ * 0.5f;
  const int width = static_cast<int>(newSize.x);
  const int height = static_cast<int>(newSize.y);
  SDL_SetWindowSize(window_, width, height);
  size_ = newSize;
  position_ = centre - newSize * 0.5f;
  SDL_SetWindowPosition(window_, static_cast<int>(position_.x), static_cast<int>(position_.y));

  WindowResizeArgs resize;
  resize.width = width;
  resize.height = height;
  Dispatch(WM_RESIZE, &resize);
}

void WindowManager::SetFullScreen(bool on)
{
  // Without a chosen mode full screen uses the desktop's
  SDL_SetWindowDisplayMode(window_, nullptr);
  // SDL_WINDOW_FULLSCREEN switches the display mode, unlike the desktop variant, which is why the
  // mode is reset just before.
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN : 0);
  if (!on)
  {
    // Leaving full screen recentres the window and reads the position back, because the centred
    // value is only a placeholder.
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    position_ = Vector2(static_cast<float>(x), static_cast<float>(y));
  }
  fullScreen_ = on;
}

int WindowManager::GetDisplayIndex() const
{
  return SDL_GetWindowDisplayIndex(window_);
}

std::vector<SDL_DisplayMode> WindowManager::GetDisplayModes() const
{
  std::vector<SDL_DisplayMode> modes;
  const int display = GetDisplayIndex();
  // SDL returns a negative count on error, so the loop does not run and the list comes back empty.
  const int count = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < count; ++i)
  {
    SDL_DisplayMode mode{};
    // The return value is not checked, so a failed query leaves that entry zeroed.
    SDL_GetDisplayMode(display, i, &mode);
    modes.push_back(mode);
  }
  return modes;
}

SDL_DisplayMode WindowManager::GetDisplayMode() const
{
  SDL_DisplayMode mode{};
  SDL_GetWindowDisplayMode(window_, &mode);
  return mode;
}

void WindowManager::SetDisplayMode(const SDL_DisplayMode& mode)
{
  // Resizing first gives the windowed size the mode's dimensions.
  SetSize(Vector2(static_cast<float>(mode.w), static_cast<float>(mode.h)));
  // Toggling makes the new mode take effect in whichever state the window was in
  const bool wasFullScreen = fullScreen_;
  // Toggling out of the current state and back around SDL_SetWindowDisplayMode makes the new mode
  // take effect whichever state the window was in.
  SetFullScreen(!wasFullScreen);
  SDL_SetWindowDisplayMode(window_, &mode);
  SetFullScreen(wasFullScreen);
}

void WindowManager::SetBackgroundColor(const Color& color)
{
  backgroundColor_ = color;
  // Stores the colour in GL state, which the glClear in BeginFrame uses, so it needs the context
  // to be current.
  glClearColor(color.r, color.g, color.b, color.a);
}

void WindowManager::BeginFrame()
{
  // Only the colour buffer is cleared; no depth or stencil clear happens here.
  glClear(GL_COLOR_BUFFER_BIT);
}

void WindowManager::SwapBuffers()
{
  // The capture happens before the swap, since the back buffer's contents are undefined
  // afterwards.
  if (!pendingScreenshot_.empty())
  {
    SaveScreenshot(pendingScreenshot_);
    pendingScreenshot_.clear();
  }
  SDL_GL_SwapWindow(window_);
}

bool WindowManager::SaveScreenshot(const std::string& path) const
{
  int width = 0, height = 0;
  // Uses the drawable size in pixels, which can differ from the window size on high-density
  // displays.
  SDL_GL_GetDrawableSize(window_, &width, &height);
  if (width <= 0 || height <= 0)
    return false;

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
  if (!surface)
    return false;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
  GLint previousAlignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
  // An alignment of 1 packs rows tightly. With the default 4, a 101-pixel row of 303 bytes would
  // be padded to 304 and break the row arithmetic below. The previous value is restored
  // afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);

  // OpenGL's rows run bottom-up, PNG's top-down
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  auto* target = static_cast<unsigned char*>(surface->pixels);
  for (int y = 0; y < height; ++y)
    std::memcpy(target + static_cast<std::size_t>(y) * surface->pitch, pixels.data() + (height - 1 - y) * row,
                row);

  // IMG_SavePNG returns 0 on success, and the surface is freed either way.
  const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return saved;
}

Json JsonSerializer<SDL_DisplayMode>::Serialize(const SDL_DisplayMode& value)
{
  // Only size and refresh rate are stored; format and driver data are not.
  return Json::object{{"width", value.w}, {"height", value.h}, {"refreshRate", value.refresh_rate}};
}

void JsonSerializer<SDL_DisplayMode>::Deserialize(const Json& json, SDL_DisplayMode& out)
{
  // Deserialization clears the fields that are not stored, so no pixel format or stale pointer is
  // carried over.
  out.format = 0;
  out.driverdata = nullptr;
  out.w = json["width"].int_value();
  out.h = json["height"].int_value();
  out.refresh_rate = json["refreshRate"].int_value();
}
} // namespace Velmor
