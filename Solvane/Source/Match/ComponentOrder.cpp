#include <Match/ComponentOrder.h>

#include <Velmor/Entity/Components/ComponentRegistrar.h>

void SetComponentOrder()
{
  // Position in this list = component id. Types not built yet keep their place; any type not
  // listed follows the list in order of name
  Velmor::ECS::ComponentRegistrar::SetOrder({
      "PlayerCreatorComponent", // 0
      "AIController",
      "AITargetFinder",
      "AOEComponent",
      "AccelerationZone",
      "AnimationComponent", // 5
      "AudioEmitters",
      "BombInfo",
      "CameraContainComponent",
      "CharacterController",
      "CreatorComponent", // 10
      "DamageComponent",
      "GOAPlanner",
      "HealthComponent",
      "InfectedComponent",
      "KinematicChild", // 15
      "MineComponent",
      "OrbitData",
      "ParticleEmitter",
      "PlayerComponent",
      "Renderable", // 20
      "RigidBody2D",
      "StunComponent",
      "Transform",
      "Zone", // 24
  });
}
