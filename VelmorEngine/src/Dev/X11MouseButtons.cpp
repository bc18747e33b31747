#include <Velmor/Dev/X11MouseButtons.h>

#include <SDL_syswm.h>

#include <dlfcn.h>

namespace Velmor::Dev
{
std::unique_ptr<X11MouseButtons> X11MouseButtons::Open(SDL_Window* window)
{
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return nullptr;

  // Loaded once and never unloaded: the extension leaves hooks on the display that Xlib calls when
  // SDL closes it. Xlib itself is loaded already for SDL's X driver
  static void* const xtest = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
  static void* const xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!xtest || !xlib)
    return nullptr;
  std::unique_ptr<X11MouseButtons> buttons(new X11MouseButtons);
  using QueryExtension = int (*)(void*, int*, int*, int*, int*);
  auto query = reinterpret_cast<QueryExtension>(dlsym(xtest, "XTestQueryExtension"));
  buttons->fakeButton_ = reinterpret_cast<decltype(fakeButton_)>(dlsym(xtest, "XTestFakeButtonEvent"));
  buttons->flush_ = reinterpret_cast<decltype(flush_)>(dlsym(xlib, "XFlush"));
  buttons->display_ = info.info.x11.display;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!query || !buttons->fakeButton_ || !buttons->flush_ ||
      !query(buttons->display_, &event, &error, &major, &minor))
    return nullptr;
  return buttons;
}

void X11MouseButtons::Set(int button, bool down)
{
  // SDL's left, middle and right are X's buttons 1, 2 and 3; CurrentTime is 0
  fakeButton_(display_, static_cast<unsigned int>(button), down ? 1 : 0, 0);
  flush_(display_);
}
} // namespace Velmor::Dev
