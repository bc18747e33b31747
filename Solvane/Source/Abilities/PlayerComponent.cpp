#include <Abilities/PlayerComponent.h>

#include <Players/TeamColours.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Particles/ParticleEmitter.h>

using namespace Velmor;
using namespace Velmor::ECS;

VELMOR_REGISTER_COMPONENT(PlayerComponent);

PlayerComponent::PlayerComponent() : Component(ComponentRegistrar::ID<PlayerComponent>()) {}

PlayerComponent::PlayerComponent(const PlayerComponent& other)
    : Component(other), information_(other.information_), baseScale_(other.baseScale_)
{
}

PlayerComponent::~PlayerComponent()
{
  bleedTimer_.Stop();
  bleedTween_.Stop();
  if (hasBloodEmitter_ && GetEntity())
    if (Entity* blood = GetEntity()->GetWorld()->GetEntityUnique(bloodEmitter_))
      blood->Delete();
  hasBloodEmitter_ = false;
  bloodParticles_ = nullptr;
  // Before the other members go: an ability's removal may still read this component
  abilities_.Clear();
}

void PlayerComponent::OnInitialize()
{
  Entity* player = GetEntity();
  abilities_.SetEntity(player);
  Entity* blood = player->GetWorld()->CreateEntity("BloodEmitter");
  if (!blood)
    return;
  bloodEmitter_ = blood->GetUniqueID();
  hasBloodEmitter_ = true;
  bloodParticles_ = blood->GetComponent<ParticleEmitter>();
  if (bloodParticles_)
    bloodParticles_->emit = false;
  Transform* transform = blood->GetTransform();
  transform->SetPosition(Vector3(0.0f, 0.0f, 0.0f));
  // The blood's radii and drop sizes are arena units: undo the creature's own scale, which the
  // emitter would otherwise apply to both (drops bigger than the creature, flung six times as far)
  const Vector3& scale = player->GetTransform()->scale;
  if (scale.x > 0.0f && scale.y > 0.0f)
    transform->SetScale(Vector3(1.0f / scale.x, 1.0f / scale.y, 1.0f));
  player->GetTransform()->AddChildAlreadyInLocal(transform);
}

void PlayerComponent::Bleed()
{
  if (!bloodParticles_)
    return;
  if (information_)
    bloodParticles_->color = GetTeamColour(information_->teamID);
  bleedTimer_.Stop();
  bloodParticles_->emit = true;
  Entity* player = GetEntity();
  bleedTimer_ = player->GetTimers()
                    .Create(bleedDuration_)
                    .Completed(
                        [this, player]
                        {
                          if (!player->IsDeleting() && bloodParticles_)
                            bloodParticles_->emit = false;
                        });
}
