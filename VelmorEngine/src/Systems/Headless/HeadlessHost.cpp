/*
 * Runs the engine without a window. The host installs the image-size texture backend when none is
 * set, adds the timer, tween, input and content systems, and Step runs them all for one frame.
 */
#include <Velmor/Systems/Headless/HeadlessHost.h>

#include <Velmor/Graphics/Texture2D.h>
#include <Velmor/Systems/Content/ContentManager.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Input/KeyboardManager.h>
#include <Velmor/Systems/Input/MouseManager.h>
#include <Velmor/Systems/Utilities/TimerManager.h>
#include <Velmor/Systems/Utilities/TweenManager.h>

namespace Velmor
{
HeadlessHost::HeadlessHost()
{
  if (!Texture2D::GetBackend())
  {
    Texture2D::SetBackend(&ImageSizeTextureBackend());
    // The destructor clears the texture backend only if this host installed it.
    ownsTextureBackend_ = true;
  }
  AddSystem<TimerManager>();
  AddSystem<TweenManager>();
  AddSystem<GamepadManager>();
  AddSystem<KeyboardManager>();
  AddSystem<MouseManager>();
  AddSystem<ContentManager>();
}

HeadlessHost::~HeadlessHost()
{
  // The systems are destroyed first, then the texture backend is removed.
  DestroySystems();
  if (ownsTextureBackend_)
    Texture2D::SetBackend(nullptr);
}

void HeadlessHost::Step(float deltaTime)
{
  RunSystems(deltaTime);
}
} // namespace Velmor
