/*
 * Copies the keys of a JSON object onto a component through its type's reflected members; ".base",
 * ".type" and keys matching no member are skipped.
 */
#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Entity/Components/ComponentSerializer.h>

namespace Velmor::ECS
{
void ComponentSerializer::Deserialize(const Json& object, Component& component)
{
  Assert(object.is_object(), "Root must be an object.");
  const ComponentType& type = ComponentRegistrar::Reflect(component.GetTypeID());
  for (const auto& [key, value] : object.object_items())
  {
    if (key == ".base" || key == ".type")
      continue;
    if (const ComponentMember* member = type.FindMember(key))
      member->Deserialize(value, component);
  }
}
} // namespace Velmor::ECS
