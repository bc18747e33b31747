/*
 * Registers the component; both constructors tag it with its registered ID, and the second also
 * stores the shared damage record.
 */
#include <Combat/DamageComponent.h>

VELMOR_REGISTER_COMPONENT(DamageComponent);

DamageComponent::DamageComponent() : Component(Velmor::ECS::ComponentRegistrar::ID<DamageComponent>()) {}

DamageComponent::DamageComponent(std::shared_ptr<DamageInfo> damage)
    : Component(Velmor::ECS::ComponentRegistrar::ID<DamageComponent>()), damage_(std::move(damage))
{
}
