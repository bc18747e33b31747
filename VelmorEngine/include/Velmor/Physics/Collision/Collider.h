#pragma once

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Physics/Collision/AABB.h>
#include <Velmor/Utilities/JsonSerializer.h>

#include <vector>

namespace Velmor
{
class Shape;

/// One shape of a rigid body with its own transform, parented to the body's entity transform (or
/// to its parent collider's), and nested colliders below it. Owns its shape and its children.
/// Colliders live on the heap: the transform links them by address
class Collider
{
public:
  Collider() = default;
  /// Takes ownership of the shape
  explicit Collider(Shape* shape) : shape(shape) {}
  /// Clones the shape and the children; the copy's transform has the same local values and no parent
  Collider(const Collider& other);
  Collider& operator=(const Collider&) = delete;
  ~Collider();

  /// Set during a step when the shape touched another body's
  bool touching = false;
  Shape* shape = nullptr;
  ECS::Transform transform;
  /// World box, refreshed by the body's UpdateBounds
  AABB bounds = AABB::Inverted();
  std::vector<Collider*> children;
};

/// {"position", "scale", "rotation", "mesh", "children"}: "mesh" names a polygon under
/// "Assets/Meshes/", no mesh makes an ellipse. A scale component below 0.0001 in size is fatal
template <> struct JsonSerializer<Collider*>
{
  static Json Serialize(Collider* const& value);
  /// A new collider (the caller owns it)
  static void Deserialize(const Json& json, Collider*& out);
};

/// The "colliders" array of a rigid body
template <> struct JsonSerializer<std::vector<Collider*>>
{
  static Json Serialize(const std::vector<Collider*>& value);
  /// Deletes what `out` holds and reads the array into it
  static void Deserialize(const Json& json, std::vector<Collider*>& out);
};
} // namespace Velmor
