#pragma once

#include <Velmor/Entity/Components/Component.h>
#include <Velmor/Utilities/Json.h>

namespace Velmor::ECS
{
/// Fills a component from its JSON object through the members its type registered
class ComponentSerializer
{
public:
  /// Each key that names a member of the component's type sets that member; ".type", ".base" and
  /// keys that are not members are ignored, members not given keep their values. Anything but an
  /// object is an assertion
  static void Deserialize(const Json& object, Component& component);
};
} // namespace Velmor::ECS
