#pragma once

#include <Velmor/Systems/Screen/Screen.h>

#include <memory>

namespace Velmor
{
namespace ECS
{
class World;
}

/// A main screen that owns a world. Without the focus (an overlay on top) its gameplay timers and
/// tweens (groups 1 and 7) stand still, and its world's systems hear of it (SM_FOCUS_CHANGED)
class GameplayScreen : public Screen
{
public:
  explicit GameplayScreen(const std::string& name);
  ~GameplayScreen() override;

  void OnFocusChanged(bool focused) override;
  /// Updates the world
  void Update() override;
  /// Draws the world
  void Draw() override;

  ECS::World& GetWorld() { return *world_; }

private:
  std::unique_ptr<ECS::World> world_;
};
} // namespace Velmor
