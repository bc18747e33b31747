/*
 * Connects an empty world-loaded handler on initialize and disconnects it on remove, so a world
 * that lists this system loads with it and nothing changes.
 */
#include <Arena/SparkleFXSystem.h>

#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>

using namespace Velmor;
using namespace Velmor::ECS;

VELMOR_REGISTER_SYSTEM(SparkleFXSystem, false);

SparkleFXSystem::SparkleFXSystem(World* world) : EntitySystem(world, 0) {}

void SparkleFXSystem::OnInitialize()
{
  world_->GetSystemManager()->Connect(SM_WORLD_LOADED, this, &SparkleFXSystem::onWorldLoaded);
}

void SparkleFXSystem::OnRemove()
{
  world_->GetSystemManager()->Disconnect(SM_WORLD_LOADED, this, &SparkleFXSystem::onWorldLoaded);
}

void SparkleFXSystem::onWorldLoaded(void*, EventArgs*) {}
