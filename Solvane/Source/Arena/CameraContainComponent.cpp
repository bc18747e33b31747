/*
 * Registers this component under the name "CameraContainComponent", with "padding" as its only
 * named member, and gives each instance its registrar id.
 */
#include <Arena/CameraContainComponent.h>

const Velmor::ECS::ComponentRegistration<CameraContainComponent> CameraContainComponent::registration =
    Velmor::ECS::ComponentRegistration<CameraContainComponent>("CameraContainComponent")
        .Member("padding", &CameraContainComponent::padding);

// The base component receives the id the registrar keeps for this type.
CameraContainComponent::CameraContainComponent()
    : Component(Velmor::ECS::ComponentRegistrar::ID<CameraContainComponent>())
{
}
