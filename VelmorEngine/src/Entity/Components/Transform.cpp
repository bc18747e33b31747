/*
 * Holds a 2D placement, with local position, rotation and scale, in a parent/child tree. Each node
 * also points at the root of its tree. The Update methods eagerly recompute world position,
 * rotation and scale against the root, then repeat on the children. The world matrix is rebuilt
 * lazily from the parent chain whenever the dirty flag is set. Its inverse is cached separately
 * and recomputed only after the world matrix changes.
 */
#include <Velmor/Entity/Components/Transform.h>

#include <Velmor/Math/VelmorMath.h>

#include <algorithm>

namespace Velmor::ECS
{
VELMOR_REGISTER_COMPONENT(Transform)
    .Member("position", &Transform::position)
    .Member("rotation", &Transform::rotation)
    .Member("scale", &Transform::scale);

// A new transform is its own root until it is adopted.
Transform::Transform() : Component(ComponentRegistrar::ID<Transform>()), root_(this) {}

Transform::Transform(const Transform& other)
    : Component(other), worldPosition_(other.worldPosition_), worldScale_(other.worldScale_),
      worldRotation_(other.worldRotation_), position(other.position), rotation(other.rotation),
      scale(other.scale), worldMatrix_(other.worldMatrix_), inverseWorldMatrix_(other.inverseWorldMatrix_),
      root_(this)
{
  // Under the same parent with the same local values: the placement of the original. Adopting it
  // as a world placement would apply the parent twice
  if (other.parent_ != nullptr)
    other.parent_->AddChildAlreadyInLocal(this);
}

Transform::~Transform()
{
  if (parent_ != nullptr)
    parent_->RemoveChild(this);
  // The children become roots of their own trees and keep their local values; their matrices are
  // rebuilt on next use.
  for (Transform* child : children_)
  {
    child->parent_ = nullptr;
    child->setRoot(child);
    child->dirty_ = true;
  }
}

void Transform::OnInitialize()
{
  UpdatePosition();
  UpdateRotation();
  UpdateScale();
}

void Transform::SetPosition(const Vector3& value)
{
  position = value;
  UpdatePosition();
}

void Transform::SetRotation(const Vector3& value)
{
  rotation = value;
  UpdateRotation();
}

void Transform::SetScale(const Vector3& value)
{
  scale = value;
  UpdateScale();
}

void Transform::UpdatePosition()
{
  dirty_ = true;
  if (root_ == this)
    worldPosition_ = position;
  else
    worldPosition_ = root_->GetWorldMatrix() * Vector3(position.x, position.y, 1.0f);
  for (Transform* child : children_)
    child->UpdatePosition();
}

void Transform::UpdateRotation()
{
  dirty_ = true;
  // Angles are wrapped before use. Only the z angle feeds the rotation matrix.
  rotation = Vector3(WrapAngle(rotation.x), WrapAngle(rotation.y), WrapAngle(rotation.z));
  if (root_ == this)
    worldRotation_ = Matrix3::Rotation(rotation.z);
  else
    worldRotation_ = root_->worldRotation_ * Matrix3::Rotation(rotation.z);
  for (Transform* child : children_)
    child->UpdateRotation();
}

void Transform::UpdateScale()
{
  dirty_ = true;
  worldScale_ = root_ == this ? scale : root_->worldScale_ * scale;
  for (Transform* child : children_)
    child->UpdateScale();
}

Matrix3 Transform::localMatrix() const
{
  return Matrix3::Transform(rotation.z, scale.XY(), position.XY());
}

const Matrix3& Transform::GetWorldMatrix()
{
  if (dirty_)
  {
    // The recursion climbs the parent chain, so one call refreshes every dirty ancestor first.
    worldMatrix_ = parent_ != nullptr ? parent_->GetWorldMatrix() * localMatrix() : localMatrix();
    dirty_ = false;
    // The cached inverse no longer matches, so ToLocal must recompute it.
    inverseStale_ = true;
  }
  return worldMatrix_;
}

Matrix3 Transform::GetRigidMatrix() const
{
  // Like the world matrix, but every scale is treated as 1, leaving only translation and rotation.
  const Matrix3 local = Matrix3::Transform(rotation.z, Vector2(1.0f, 1.0f), position.XY());
  return parent_ != nullptr ? parent_->GetRigidMatrix() * local : local;
}

Vector2 Transform::ToLocal(const Vector2& point)
{
  const Matrix3& world = GetWorldMatrix();
  if (inverseStale_)
  {
    inverseWorldMatrix_ = world.Inverse();
    inverseStale_ = false;
  }
  return inverseWorldMatrix_.TransformPoint(point);
}

void Transform::AddChild(Transform* child)
{
  adopt(child);
  // The child's current position is read as a world point and expressed in this node's space.
  // Rotation and scale are converted relative to this node the same way, so the child keeps its
  // placement.
  const Vector2 local = ToLocal(child->position.XY());
  child->position.x = local.x;
  child->position.y = local.y;
  child->UpdatePosition();
  child->rotation = child->rotation - rotation;
  child->UpdateRotation();
  child->scale = child->scale / scale;
  child->UpdateScale();
}

// The child's local values are taken unchanged as relative to this node.
void Transform::AddChildAlreadyInLocal(Transform* child)
{
  adopt(child);
  child->UpdatePosition();
  child->UpdateRotation();
  child->UpdateScale();
}

void Transform::RemoveChild(Transform* child)
{
  auto found = std::find(children_.begin(), children_.end(), child);
  if (found == children_.end())
    return;
  // The child becomes the root of its own subtree; its local values stay as they are.
  children_.erase(found);
  child->parent_ = nullptr;
  child->setRoot(child);
  child->dirty_ = true;
}

void Transform::adopt(Transform* child)
{
  // One parent at a time: a second parent's list would keep a pointer the first one manages
  if (child->parent_ != nullptr)
    child->parent_->RemoveChild(child);
  children_.push_back(child);
  child->parent_ = this;
  child->setRoot(root_);
  // The whole moved subtree must rebuild its world matrices under the new parent.
  child->markDirty();
}

void Transform::setRoot(Transform* root)
{
  // Descendants follow, so a subtree adopted whole refers to its new root
  root_ = root;
  for (Transform* child : children_)
    child->setRoot(root);
}

void Transform::markDirty()
{
  dirty_ = true;
  for (Transform* child : children_)
    child->markDirty();
}
} // namespace Velmor::ECS
