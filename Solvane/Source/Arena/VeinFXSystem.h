#pragma once

#include <Velmor/Entity/Systems/EntitySystem.h>
#include <Velmor/Math/Color.h>
#include <Velmor/Utilities/EventDispatcher.h>

#include <cstdint>

namespace Velmor
{
class Renderable;
}

/// The arena's two vein overlays ("veins_1", "veins_2"), made when the world is loaded. Each one
/// stays hidden for 5 to 10 s, then fades in and out again over 2 to 10 s each way, on its own
/// schedule. Named by the arena's world file ("VeinFXSystem")
class VeinFXSystem : public Velmor::ECS::EntitySystem
{
public:
  static const Velmor::Color Opaque;
  static const Velmor::Color Clear;

  explicit VeinFXSystem(Velmor::ECS::World* world);

  void OnInitialize() override;
  void OnRemove() override;

  /// The vein overlays' entities, by unique id (0 before the world is loaded)
  std::uint32_t GetVein(int index) const { return veins_[index]; }

private:
  void onWorldLoaded(void* sender, Velmor::EventArgs* args);
  void startPulse(Velmor::Renderable* vein);
  void pulse(Velmor::Renderable* vein);

  std::uint32_t veins_[2] = {0, 0};
};
