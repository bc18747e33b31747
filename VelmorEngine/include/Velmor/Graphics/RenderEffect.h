#pragma once

// How a renderable is drawn: the render system asks its effect source for one per effect type.
// The desktop's OpenGL effects (GLRenderEffects.h) are the ones the game draws with

#include <Velmor/Graphics/Renderable.h>

namespace Velmor
{
namespace ECS
{
class World;
}

class RenderEffect
{
public:
  virtual ~RenderEffect() = default;
  virtual void Begin(ECS::World* world) = 0;
  virtual void Render(Renderable* renderable) = 0;
  virtual void End() = 0;
};
} // namespace Velmor
