#pragma once

#include <Velmor/Entity/Components/ComponentRegistrar.h>

/// Marks what an ability made (projectiles, bombs, pools) with its player, so hits are credited
class PlayerCreatorComponent : public Velmor::ECS::Component
{
public:
  PlayerCreatorComponent();
  explicit PlayerCreatorComponent(int creator);

  /// The creator's playerID
  int creator = -1;
};
