/*
 * Checks how a Transform's local values, world values and hierarchy links relate. Some tests set
 * up the hierarchy with AddChild, which turns the child's world placement into values relative to
 * the parent. Others use AddChildAlreadyInLocal, which takes the child's values as already local.
 * The tests trace root tracking through chains, removal, ToLocal, copying and destruction, and end
 * with the reflected members used for serialisation. The helpers compare vectors within 1e-5, read
 * a matrix's translation, and build heap Transforms placed at a point.
 */
#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Testing/Failure.h>

#include <gmock/gmock.h>

#include <memory>

using namespace Velmor;
using namespace Velmor::ECS;

namespace
{
void expectNear(const Vector2& actual, const Vector2& expected, const char* what)
{
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
}

Vector2 translation(const Matrix3& matrix)
{
  // Elements 6 and 7 hold the translation; the test results show the third column of the 3x3
  // matrix carries it.
  return {matrix.m[6], matrix.m[7]};
}

std::unique_ptr<Transform> at(float x, float y)
{
  // Heap allocation through unique_ptr lets a test destroy one transform early with reset while
  // the others stay alive.
  auto transform = std::make_unique<Transform>();
  transform->SetPosition(Vector2(x, y));
  return transform;
}
} // namespace

TEST(Transform, RootWorldValuesAreItsLocalValues)
{
  auto root = at(2.5f, -4.0f);
  root->SetRotation(Vector3(0.0f, 0.0f, -Math::HalfPi));
  root->SetScale(Vector3(2.0f, 3.0f, 1.0f));
  // The angle is wrapped into the positive range: -π/2 reads back as 3π/2.
  EXPECT_FLOAT_EQ(root->rotation.z, 3.0f * Math::HalfPi);
  expectNear(root->GetWorldPosition().XY(), {2.5f, -4.0f}, "world position");
  expectNear(translation(root->GetWorldMatrix()), {2.5f, -4.0f}, "matrix translation");
  EXPECT_EQ(root->GetRoot(), root.get());
  EXPECT_FALSE(root->IsDirty());
  // Without scale, the rigid matrix keeps translation and rotation only
  const Matrix3 rigid = root->GetRigidMatrix();
  // A rotation of -π/2 turns the x axis (1, 0) into (0, -1). The scale of 2 would have doubled its
  // length, so the rigid matrix leaves scale out.
  expectNear(rigid.TransformDirection(Vector2(1.0f, 0.0f)), {0.0f, -1.0f}, "rigid x axis");
}

TEST(Transform, AddChildKeepsPlacement)
{
  auto parent = at(1.0f, 1.0f);
  auto child = at(3.0f, 4.0f);
  parent->AddChild(child.get());
  // The child keeps its world spot at (3, 4). Relative to the parent at (1, 1), that becomes a
  // local position of (2, 3).
  expectNear(child->position.XY(), {2.0f, 3.0f}, "local position");
  expectNear(child->GetWorldPosition().XY(), {3.0f, 4.0f}, "world position");
  expectNear(translation(child->GetWorldMatrix()), {3.0f, 4.0f}, "world matrix");
  EXPECT_EQ(child->GetParent(), parent.get());
  EXPECT_EQ(child->GetRoot(), parent.get());

  // Rotation and scale become relative too
  auto turned = std::make_unique<Transform>();
  turned->SetRotation(Vector3(0.0f, 0.0f, 1.0f));
  turned->SetScale(Vector3(4.0f, 4.0f, 1.0f));
  auto base = std::make_unique<Transform>();
  base->SetRotation(Vector3(0.0f, 0.0f, 0.25f));
  base->SetScale(Vector3(2.0f, 2.0f, 1.0f));
  base->AddChild(turned.get());
  // The local values become the world values relative to the parent: rotation 1 - 0.25 = 0.75 and
  // scale 4 / 2 = 2. The world scale still reads 4.
  EXPECT_FLOAT_EQ(turned->rotation.z, 0.75f);
  EXPECT_FLOAT_EQ(turned->scale.x, 2.0f);
  EXPECT_FLOAT_EQ(turned->GetWorldScale().x, 4.0f);
}

TEST(Transform, GrandchildPositionRefersToTheRootWhileItsMatrixFollowsTheChain)
{
  auto root = at(10.0f, 0.0f);
  root->SetScale(Vector3(2.0f, 2.0f, 1.0f));
  auto child = at(1.0f, 0.0f);
  auto grandchild = at(1.0f, 0.0f);
  root->AddChildAlreadyInLocal(child.get());
  child->AddChildAlreadyInLocal(grandchild.get());

  EXPECT_EQ(grandchild->GetRoot(), root.get());
  // The world position uses the root's matrix only: 10 + 2 × 1 = 12. The child's offset is
  // skipped.
  expectNear(grandchild->GetWorldPosition().XY(), {12.0f, 0.0f}, "root matrix × local position");
  // z is 1, as in the affine product of the root matrix with (x, y, 1).
  EXPECT_FLOAT_EQ(grandchild->GetWorldPosition().z, 1.0f);
  // The matrix multiplies through the whole chain: 10 + 2 × (1 + 1) = 14.
  expectNear(translation(grandchild->GetWorldMatrix()), {14.0f, 0.0f}, "root × child × grandchild");
  EXPECT_FLOAT_EQ(grandchild->GetWorldScale().x, 2.0f);

  // Moving the root moves the whole chain
  root->SetPosition(Vector2(0.0f, 5.0f));
  // After the root moves: x = 0 + 2 × (1 + 1) = 4, and y comes from the root's 5.
  expectNear(translation(grandchild->GetWorldMatrix()), {4.0f, 5.0f}, "after the root moved");
}

TEST(Transform, SubtreeAdoptedWholeRefersToItsNewRoot)
{
  auto child = at(1.0f, 0.0f);
  auto grandchild = at(1.0f, 0.0f);
  child->AddChildAlreadyInLocal(grandchild.get());
  auto root = at(10.0f, 0.0f);
  root->AddChildAlreadyInLocal(child.get());
  // Adopting child also re-roots the grandchild already under it.
  EXPECT_EQ(grandchild->GetRoot(), root.get());
  // World position = 10 + 1: the root is unscaled, and the grandchild's local x is 1.
  expectNear(grandchild->GetWorldPosition().XY(), {11.0f, 0.0f}, "world position");

  root->RemoveChild(child.get());
  // The detached child becomes the root of its own subtree again.
  EXPECT_EQ(grandchild->GetRoot(), child.get());
}

TEST(Transform, RemovedChildJumpsToItsLocalPosition)
{
  auto parent = at(1.0f, 1.0f);
  auto child = at(3.0f, 4.0f);
  parent->AddChild(child.get());
  parent->RemoveChild(child.get());
  EXPECT_EQ(child->GetParent(), nullptr);
  EXPECT_EQ(child->GetRoot(), child.get());
  EXPECT_TRUE(parent->GetChildren().empty());
  // Removal keeps the local values. The child's world placement therefore jumps from (3, 4) to (2,
  // 3).
  expectNear(child->position.XY(), {2.0f, 3.0f}, "local position kept");
  expectNear(translation(child->GetWorldMatrix()), {2.0f, 3.0f}, "world matrix");
  // UpdatePosition is called before the world position is read back.
  child->UpdatePosition();
  expectNear(child->GetWorldPosition().XY(), {2.0f, 3.0f}, "world position after its update");
  // Not a child any more: nothing
  parent->RemoveChild(child.get());
}

TEST(Transform, ToLocalFollowsMoves)
{
  auto transform = at(1.0f, 1.0f);
  // With no rotation or scale, ToLocal subtracts the position: (3, 4) - (1, 1) = (2, 3).
  expectNear(transform->ToLocal(Vector2(3.0f, 4.0f)), {2.0f, 3.0f}, "before the move");
  transform->SetPosition(Vector2(5.0f, 5.0f));
  // GetWorldMatrix is called between the move and the next ToLocal.
  transform->GetWorldMatrix();
  expectNear(transform->ToLocal(Vector2(3.0f, 4.0f)), {-2.0f, -1.0f}, "after the move");
  transform->SetScale(Vector3(2.0f, 2.0f, 1.0f));
  // Inverse scale halves the result after subtracting (5, 5): (-2, -1) / 2 = (-1, -0.5).
  expectNear(transform->ToLocal(Vector2(3.0f, 4.0f)), {-1.0f, -0.5f}, "after scaling");
}

TEST(Transform, CopiesAndDestructionKeepTheHierarchyConsistent)
{
  auto parent = at(1.0f, 1.0f);
  auto child = at(3.0f, 4.0f);
  auto grandchild = at(0.0f, 0.0f);
  parent->AddChild(child.get());
  child->AddChildAlreadyInLocal(grandchild.get());

  // A copy sits where the original sits, under the same parent; children stay with the original
  auto copy = std::make_unique<Transform>(*child);
  EXPECT_EQ(copy->GetParent(), parent.get());
  EXPECT_TRUE(copy->GetChildren().empty());
  EXPECT_TRUE(copy->IsDirty());
  expectNear(translation(copy->GetWorldMatrix()), {3.0f, 4.0f}, "copy placement");
  // The copy is appended to the same parent after the original, and no children are copied.
  EXPECT_EQ(parent->GetChildren(), (std::vector<Transform*>{child.get(), copy.get()}));
  auto loose = std::make_unique<Transform>(*parent);
  EXPECT_EQ(loose->GetRoot(), loose.get());
  EXPECT_TRUE(loose->GetChildren().empty());

  // Reparenting leaves the former parent
  loose->AddChildAlreadyInLocal(copy.get());
  // Reparenting the copy removes it from its former parent's child list.
  EXPECT_EQ(parent->GetChildren(), (std::vector<Transform*>{child.get()}));

  // Destroying child unlinks it from parent. Its grandchild becomes its own root and is marked
  // dirty.
  child.reset();
  EXPECT_TRUE(parent->GetChildren().empty());
  EXPECT_EQ(grandchild->GetParent(), nullptr);
  EXPECT_EQ(grandchild->GetRoot(), grandchild.get());
  EXPECT_TRUE(grandchild->IsDirty());
  // Destroying loose clears the parent link of the copy it adopted.
  loose.reset();
  EXPECT_EQ(copy->GetParent(), nullptr);
}

TEST(Transform, IsRegisteredWithItsMembers)
{
  const ComponentType& type = ComponentRegistrar::Reflect(ComponentRegistrar::ID<Transform>());
  EXPECT_EQ(type.name, "Transform");
  ASSERT_NE(type.FindMember("position"), nullptr);
  ASSERT_NE(type.FindMember("rotation"), nullptr);
  ASSERT_NE(type.FindMember("scale"), nullptr);

  Transform transform;
  std::string error;
  // Deserialising the position member from JSON writes straight into the transform's fields.
  type.FindMember("position")->Deserialize(Json::parse(R"({"x": 1, "y": 2, "z": 3})", error), transform);
  EXPECT_FLOAT_EQ(transform.position.y, 2.0f);
  // A default scale serialises with x equal to 1.
  EXPECT_EQ(type.FindMember("scale")->Serialize(transform)["x"].number_value(), 1.0);
}
