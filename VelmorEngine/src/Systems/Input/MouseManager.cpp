#include <Velmor/Application/Application.h>
#include <Velmor/Systems/Input/MouseManager.h>
#include <Velmor/Utilities/Assert.h>

namespace Velmor
{
MouseManager* MouseManager::Instance = nullptr;

MouseManager::MouseManager() : EventDispatcher<MouseManagerEvent>(this)
{
  Assert(Application::Instance != nullptr, "Application instance doesn't exist.");
  Instance = this;

  auto& events = Application::Instance->GetSDLEventDispatcher();
  events.Connect(SDL_MOUSEMOTION, this, &MouseManager::onMotion);
  events.Connect(SDL_MOUSEBUTTONDOWN, this, &MouseManager::onButton);
  events.Connect(SDL_MOUSEBUTTONUP, this, &MouseManager::onButton);
  events.Connect(SDL_MOUSEWHEEL, this, &MouseManager::onWheel);
}

MouseManager::~MouseManager()
{
  if (Application::Instance)
  {
    auto& events = Application::Instance->GetSDLEventDispatcher();
    events.Disconnect(SDL_MOUSEMOTION, this, &MouseManager::onMotion);
    events.Disconnect(SDL_MOUSEBUTTONDOWN, this, &MouseManager::onButton);
    events.Disconnect(SDL_MOUSEBUTTONUP, this, &MouseManager::onButton);
    events.Disconnect(SDL_MOUSEWHEEL, this, &MouseManager::onWheel);
  }
  if (Instance == this)
    Instance = nullptr;
}

void MouseManager::OnUpdate()
{
  previousButtons_ = currentButtons_;
  int x = 0, y = 0;
  currentButtons_ = SDL_GetMouseState(&x, &y);
  position_.Set(x, y);
}

bool MouseManager::IsButtonDown(MouseButton button) const
{
  const int number = static_cast<int>(button);
  if (number < 1 || number > 32)
    return false;
  const std::uint32_t mask = 1u << (number - 1);
  return (currentButtons_ & mask) == mask;
}

void MouseManager::SetRelativeMode(bool on)
{
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

bool MouseManager::IsRelativeMode() const
{
  return SDL_GetRelativeMouseMode() == SDL_TRUE;
}

void MouseManager::ShowCursor(bool show)
{
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool MouseManager::IsCursorShown() const
{
  return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

void MouseManager::onButton(void*, SDLEventArgs* args)
{
  const SDL_MouseButtonEvent& event = args->event->button;
  MouseButtonArgs buttonArgs;
  buttonArgs.pressed = event.type == SDL_MOUSEBUTTONDOWN;
  buttonArgs.button = static_cast<MouseButton>(event.button);
  buttonArgs.position.Set(event.x, event.y);
  buttonArgs.clicks = event.clicks;
  Dispatch(buttonArgs.pressed ? MM_BUTTON_DOWN : MM_BUTTON_UP, &buttonArgs);
}

void MouseManager::onMotion(void*, SDLEventArgs* args)
{
  const SDL_MouseMotionEvent& event = args->event->motion;
  MouseMoveArgs moveArgs;
  moveArgs.position.Set(event.x, event.y);
  moveArgs.delta.Set(event.xrel, event.yrel);
  Dispatch(MM_MOVE, &moveArgs);
}

void MouseManager::onWheel(void*, SDLEventArgs* args)
{
  const SDL_MouseWheelEvent& event = args->event->wheel;
  MouseScrollArgs scrollArgs;
  scrollArgs.delta.Set(event.x, event.y);
  Dispatch(MM_SCROLL, &scrollArgs);
}
} // namespace Velmor
