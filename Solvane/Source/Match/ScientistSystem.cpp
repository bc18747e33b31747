#include <Match/ScientistSystem.h>

#include <Match/GameModeSystem.h>

#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Utilities/Assert.h>

using namespace Velmor;
using namespace Velmor::ECS;

VELMOR_REGISTER_SYSTEM(ScientistSystem, false);

ScientistSystem::ScientistSystem(World* world) : EntitySystem(world, 0) {}

void ScientistSystem::OnInitialize()
{
  world_->GetSystemManager()->Connect(SM_WORLD_LOADED, this, &ScientistSystem::onWorldLoaded);
}

void ScientistSystem::OnRemove()
{
  world_->GetSystemManager()->Disconnect(SM_WORLD_LOADED, this, &ScientistSystem::onWorldLoaded);
  stopWatching();
  timers_.Clear();
}

void ScientistSystem::onWorldLoaded(void*, EventArgs*)
{
  GameModeSystem* mode = world_->GetSystemManager()->GetSystem<GameModeSystem>();
  Assert(mode != nullptr, "ScientistSystem needs the match's GameModeSystem.");
  stopWatching();
  watching_ = mode;
  watching_->Connect(GM_PLAYER_DIED, this, &ScientistSystem::onPlayerDied);
}

void ScientistSystem::stopWatching()
{
  if (watching_)
    watching_->Disconnect(GM_PLAYER_DIED, this, &ScientistSystem::onPlayerDied);
  watching_ = nullptr;
}

void ScientistSystem::onPlayerDied(void*, PlayerDiedArgs* args)
{
  // The winning kill eradicates everybody else before this hears of it: those deaths, and any
  // after, belong to the end of the match
  const PlayerInformation* winner = watching_ ? watching_->GetWinner() : nullptr;
  if (!watching_ || (winner && args->killer != winner))
    return;

  timers_.Create(ReactionDelay)
      .Completed(
          [this]
          {
            reaction_.SetParameter({"intensity", 1.0f, 0.0f}, 1.0f);
            reaction_.Play(0);
          });
  death_.SetVolume(DeathVolume);
  death_.Play(0);

  if (winner)
    stopWatching();
}
