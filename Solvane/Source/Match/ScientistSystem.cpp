#include <Match/ScientistSystem.h>

#include <Match/GameModeSystem.h>

#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>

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
  // The game mode's deaths end with the world, as this system does; the world may have destroyed
  // the game mode already, so it is not touched here
  watching_ = nullptr;
  timers_.Clear();
}

void ScientistSystem::onWorldLoaded(void*, EventArgs*)
{
  stopWatching();
  // Outside a match nobody dies for them to watch
  watching_ = world_->GetSystemManager()->GetSystem<GameModeSystem>();
  if (watching_)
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
