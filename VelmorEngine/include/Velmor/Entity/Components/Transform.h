#pragma once

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Math/Matrix3.h>
#include <Velmor/Math/Vector2.h>
#include <Velmor/Math/Vector3.h>

#include <vector>

namespace Velmor::ECS
{
/// Places an entity in its 2D world and links it into a hierarchy. Local values are what files and
/// game code write; code that writes position, rotation or scale directly then calls the matching
/// Update*. The derived world position, rotation and scale refer to the root of the hierarchy,
/// while the world matrix follows the parent chain (both agree in one- and two-level hierarchies).
/// Only x, y of position and scale and the z of rotation take part in the 2D matrices
class Transform : public Component
{
public:
  Transform();
  /// Takes the values; a copy of a parented transform joins the same parent with the same local
  /// values (so it sits where the original sits), an unparented copy is its own root. Children stay
  /// with the original
  Transform(const Transform& other);
  Transform& operator=(const Transform&) = delete;
  /// Leaves the parent; the children become roots of their own
  ~Transform() override;

  /// Runs the position, rotation and scale updates
  void OnInitialize() override;

  void SetPosition(const Vector3& value);
  void SetPosition(const Vector2& value) { SetPosition(Vector3(value, position.z)); }
  /// Euler angles in radians, each wrapped into [0, 2π)
  void SetRotation(const Vector3& value);
  void SetScale(const Vector3& value);

  /// Refresh the derived values of this transform and its descendants after writing a field
  void UpdatePosition();
  void UpdateRotation();
  void UpdateScale();

  const Vector3& GetWorldPosition() const { return worldPosition_; }
  const Matrix3& GetWorldRotation() const { return worldRotation_; }
  const Vector3& GetWorldScale() const { return worldScale_; }

  /// Parent's world matrix × translation × rotation × scale, rebuilt when dirty
  const Matrix3& GetWorldMatrix();
  /// The world matrix without scale at any level (physics)
  Matrix3 GetRigidMatrix() const;
  /// A world point in this transform's local space
  Vector2 ToLocal(const Vector2& point);

  /// Adopts `child` keeping its placement: its local values become relative to this transform.
  /// A child that has another parent leaves it first
  void AddChild(Transform* child);
  /// Adopts `child` keeping its local values (it moves with this transform from where it is)
  void AddChildAlreadyInLocal(Transform* child);
  /// Releases `child`: it becomes its own root with its local values unchanged
  void RemoveChild(Transform* child);

  Transform* GetParent() const { return parent_; }
  Transform* GetRoot() const { return root_; }
  const std::vector<Transform*>& GetChildren() const { return children_; }
  bool IsDirty() const { return dirty_; }

private:
  Vector3 worldPosition_;
  Vector3 worldScale_{1.0f};
  Matrix3 worldRotation_;

public:
  Vector3 position;
  Vector3 rotation;
  Vector3 scale{1.0f};

private:
  Matrix3 localMatrix() const;
  void adopt(Transform* child);
  void setRoot(Transform* root);
  void markDirty();

  Matrix3 worldMatrix_;
  Matrix3 inverseWorldMatrix_;
  Transform* root_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  bool dirty_ = true;
  // The world matrix was rebuilt after the inverse was last computed
  bool inverseStale_ = true;
};
} // namespace Velmor::ECS
