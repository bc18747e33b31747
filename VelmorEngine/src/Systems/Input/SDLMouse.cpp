/*
 * Connects a MouseManager to SDL. Read, Warp and the relative-mode and cursor calls query or drive
 * SDL's mouse state directly. SDL's button, motion and wheel events are turned into manager
 * dispatches. The handlers are connected to the application's SDL event dispatcher on construction
 * and disconnected on destruction.
 */
#include <Velmor/Application/Application.h>
#include <Velmor/Systems/Input/SDLMouse.h>

#include <cmath>

namespace Velmor
{
SDLMouse::SDLMouse(MouseManager& mouse, Application& app) : mouse_(mouse), app_(&app)
{
  auto& events = app.GetSDLEventDispatcher();
  events.Connect(SDL_MOUSEMOTION, this, &SDLMouse::onMotion);
  events.Connect(SDL_MOUSEBUTTONDOWN, this, &SDLMouse::onButton);
  events.Connect(SDL_MOUSEBUTTONUP, this, &SDLMouse::onButton);
  events.Connect(SDL_MOUSEWHEEL, this, &SDLMouse::onWheel);
}

SDLMouse::~SDLMouse()
{
  if (Application::Instance == app_)
  {
    auto& events = app_->GetSDLEventDispatcher();
    events.Disconnect(SDL_MOUSEMOTION, this, &SDLMouse::onMotion);
    events.Disconnect(SDL_MOUSEBUTTONDOWN, this, &SDLMouse::onButton);
    events.Disconnect(SDL_MOUSEBUTTONUP, this, &SDLMouse::onButton);
    events.Disconnect(SDL_MOUSEWHEEL, this, &SDLMouse::onWheel);
  }
}

std::uint32_t SDLMouse::Read(Vector2& position)
{
  int x = 0, y = 0;
  // SDL's mask gives button n the bit 1 << (n - 1), the same layout the manager's IsButtonDown
  // tests.
  const std::uint32_t buttons = SDL_GetMouseState(&x, &y);
  position.Set(x, y);
  return buttons;
}

void SDLMouse::Warp(const Vector2& position)
{
  // A null window means the window that has mouse focus. Rounding to nearest turns 10.5 into 11
  // and 10.4 into 10.
  SDL_WarpMouseInWindow(nullptr, static_cast<int>(std::lround(position.x)),
                        static_cast<int>(std::lround(position.y)));
}

void SDLMouse::SetRelativeMode(bool on)
{
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

bool SDLMouse::IsRelativeMode() const
{
  return SDL_GetRelativeMouseMode() == SDL_TRUE;
}

void SDLMouse::ShowCursor(bool show)
{
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool SDLMouse::IsCursorShown() const
{
  // SDL_QUERY reports the current setting without changing it.
  return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

void SDLMouse::onButton(void*, SDLEventArgs* args)
{
  const SDL_MouseButtonEvent& event = args->event->button;
  MouseButtonArgs buttonArgs;
  buttonArgs.pressed = event.type == SDL_MOUSEBUTTONDOWN;
  // SDL's button numbers start at 1, matching the manager's 1-32 range.
  buttonArgs.button = static_cast<MouseButton>(event.button);
  buttonArgs.position.Set(event.x, event.y);
  // SDL counts consecutive clicks, so 2 marks a double click.
  buttonArgs.clicks = event.clicks;
  mouse_.Dispatch(buttonArgs.pressed ? MM_BUTTON_DOWN : MM_BUTTON_UP, &buttonArgs);
}

void SDLMouse::onMotion(void*, SDLEventArgs* args)
{
  const SDL_MouseMotionEvent& event = args->event->motion;
  MouseMoveArgs moveArgs;
  moveArgs.position.Set(event.x, event.y);
  // Relative motion from SDL itself, which still changes in relative mode even though the reported
  // position does not.
  moveArgs.delta.Set(event.xrel, event.yrel);
  mouse_.Dispatch(MM_MOVE, &moveArgs);
}

void SDLMouse::onWheel(void*, SDLEventArgs* args)
{
  const SDL_MouseWheelEvent& event = args->event->wheel;
  MouseScrollArgs scrollArgs;
  // Positive y scrolls away from the user, and x scrolls sideways.
  scrollArgs.delta.Set(event.x, event.y);
  mouse_.Dispatch(MM_SCROLL, &scrollArgs);
}
} // namespace Velmor
