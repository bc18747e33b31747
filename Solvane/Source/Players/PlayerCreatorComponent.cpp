/*
 * Registers the component. Both constructors take the registrar's ID; the default one leaves
 * creator at -1.
 */
#include <Players/PlayerCreatorComponent.h>

VELMOR_REGISTER_COMPONENT(PlayerCreatorComponent);

PlayerCreatorComponent::PlayerCreatorComponent()
    : Component(Velmor::ECS::ComponentRegistrar::ID<PlayerCreatorComponent>())
{
}

PlayerCreatorComponent::PlayerCreatorComponent(int creator)
    : Component(Velmor::ECS::ComponentRegistrar::ID<PlayerCreatorComponent>()), creator(creator)
{
}
