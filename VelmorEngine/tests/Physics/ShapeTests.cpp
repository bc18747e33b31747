/*
 * Covers shape geometry and the JSON forms of physics data. The ellipse and polygon tests call
 * Refresh directly and check boxes, normals and raycasts. The mass test reads what colliders add
 * to a body. The loading tests write mesh files to disk, read colliders, layer masks and rigid
 * body members through the serializers, and check the fatal messages for bad input.
 */
#include "PhysicsTestSupport.h"

#include "PhysicsScenes.h"

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Physics/Collision/Shapes/BasePolygon.h>
#include <Velmor/Physics/Dynamics/LayerMask.h>
#include <Velmor/Systems/Content/ContentManager.h>
#include <Velmor/Testing/Failure.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace PhysicsTesting;

namespace
{
// The tolerance absorbs rounding from the sines and cosines of rotated boxes.
void ExpectBox(const AABB& box, const Vector2& min, const Vector2& max)
{
  EXPECT_NEAR(box.min.x, min.x, 1e-5f);
  EXPECT_NEAR(box.min.y, min.y, 1e-5f);
  EXPECT_NEAR(box.max.x, max.x, 1e-5f);
  EXPECT_NEAR(box.max.y, max.y, 1e-5f);
}

void WriteFile(const std::string& path, const std::string& text)
{
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The temporary stream closes at the end of the statement, so the file is complete before a test
  // loads it.
  std::ofstream(path) << text;
}
} // namespace

TEST(Ellipse, BoxesOfCirclesAndEllipses)
{
  struct Case
  {
    Vector2 centre;
    Vector2 radii;
    float rotation;
    Vector2 min;
    Vector2 max;
  };
  // Radii (2, 1) widened by a fifth give half sizes 2.4 and 1.2. Turned by π/2 they swap axes,
  // giving x 1 ± 1.2 and y ±2.4, and a negative radius counts by its size.
  const Case cases[] = {
      // A circle's box is exact
      {{2, 3}, {1.5f, 1.5f}, 0.7f, {0.5f, 1.5f}, {3.5f, 4.5f}},
      // An ellipse's box is the support points widened by a fifth
      {{0, 0}, {2, 1}, 0, {-2.4f, -1.2f}, {2.4f, 1.2f}},
      {{1, 0}, {2, 1}, Math::HalfPi, {1 - 1.2f, -2.4f}, {1 + 1.2f, 2.4f}},
      // Mirrored scales describe the same ellipse
      {{0, 0}, {-2, 1}, 0, {-2.4f, -1.2f}, {2.4f, 1.2f}},
  };
  for (const Case& c : cases)
  {
    Ellipse ellipse;
    ExpectBox(ellipse.Refresh(c.centre, c.radii, c.rotation), c.min, c.max);
  }
}

TEST(Ellipse, TakesRadiiFromTheWorldScaleAndTurnsWithTheBodyOnly)
{
  PhysicsWorld physics;
  Collider* collider = EllipseCollider({2, 1});
  collider->transform.rotation.z = 1.0f;
  Entity* entity = physics.Body({5, 0}, BodyType::Dynamic, {collider});
  const Ellipse& ellipse = static_cast<const Ellipse&>(*collider->shape);
  EXPECT_EQ(ellipse.GetRadii(), Vector2(2, 1));
  // The collider's own rotation of 1.0 is not used; only the body's rotation turns the ellipse.
  EXPECT_EQ(ellipse.GetRotation(), 0.0f);
  // At (5, 0), the radii 2 and 1 widened by a fifth give x 5 ± 2.4 and y ±1.2.
  ExpectBox(collider->bounds, {5 - 2.4f, -1.2f}, {5 + 2.4f, 1.2f});

  entity->GetTransform()->SetScale(Vector3(2, 2, 1));
  entity->GetTransform()->SetRotation(Vector3(0, 0, 0.5f));
  PhysicsWorld::BodyOf(entity)->UpdateBounds();
  // After the refresh, the body's scale of 2 doubles the radii from (2, 1) to (4, 2).
  EXPECT_EQ(ellipse.GetRadii(), Vector2(4, 2));
  EXPECT_FLOAT_EQ(ellipse.GetRotation(), 0.5f);
}

TEST(RigidBody2D, MassFromShapes)
{
  PhysicsWorld physics;
  // The counter-clockwise square (−1, −1) to (1, 1)
  RigidBody2D* square = PhysicsWorld::BodyOf(physics.Body({3, 4}, BodyType::Dynamic, {BoxCollider({1, 1})}));
  EXPECT_FLOAT_EQ(square->GetMass(), 4.0f);
  EXPECT_FLOAT_EQ(square->GetInverseMass(), 0.25f);
  // The 2 × 2 box has area 4 at density 1, so its mass is 4, and its inertia is m (w² + h²) / 12 =
  // 4 · 8 / 12 = 8/3.
  EXPECT_FLOAT_EQ(square->GetInertia(), 8.0f / 3.0f);
  EXPECT_EQ(square->GetCentreOfMass(), Vector2(0, 0));
  EXPECT_EQ(square->GetWorldCenter(), Vector2(3, 4));

  // Each collider counts once towards the centre of mass, whatever its area
  RigidBody2D* pair = PhysicsWorld::BodyOf(
      physics.Body({0, 0}, BodyType::Dynamic, {EllipseCollider({2, 2}), EllipseCollider({1, 1}, {3, 0})}));
  // The centres (0, 0) and (3, 0) are averaged to 1.5; weighting them by area would instead give 3
  // · π / 5π = 0.6.
  EXPECT_EQ(pair->GetCentreOfMass(), Vector2(1.5f, 0));
  EXPECT_FLOAT_EQ(pair->GetMass(), Math::Pi * 5.0f);
  // Radii 2 and 1 give areas 4π and π, for a total of 5π. The inertia sums each disk's own m r² /
  // 2, that is 4π · 4 / 2 = 8π and π / 2, with no term for the second disk's offset.
  EXPECT_FLOAT_EQ(pair->GetInertia(), Math::Pi * (8.0f + 0.5f));

  pair->SetDensity(2.0f);
  EXPECT_FLOAT_EQ(pair->GetMass(), Math::Pi * 10.0f);
  pair->SetFixedRotation(true);
  EXPECT_EQ(pair->GetInverseInertia(), 0.0f);
  pair->SetBodyType(BodyType::KinematicSolid);
  // A KinematicSolid body reports mass 1 and inverse mass 0 whatever its shapes.
  EXPECT_EQ(pair->GetMass(), 1.0f);
  EXPECT_EQ(pair->GetInverseMass(), 0.0f);

  // A mirrored box weighs what the box weighs; a body without colliders has no mass and no NaN
  RigidBody2D* mirrored =
      PhysicsWorld::BodyOf(physics.Body({0, 0}, BodyType::Dynamic, {BoxCollider({-1, 1})}));
  // The area follows the size of the scale, so half extents (−1, 1) still give 4.
  EXPECT_FLOAT_EQ(mirrored->GetMass(), 4.0f);
  RigidBody2D* empty = PhysicsWorld::BodyOf(physics.Body({0, 0}, BodyType::Dynamic, {}));
  EXPECT_EQ(empty->GetInverseMass(), 0.0f);
  EXPECT_EQ(empty->GetCentreOfMass(), Vector2(0, 0));
}

TEST(Polygon, NormalsRaysAndFeatures)
{
  Polygon box(&PhysicsScenes::UnitSquare(), "Square");
  // Rotation 0, scale (2, 1) and translation (10, 0) stretch the unit square to x 8 to 12 and y −1
  // to 1.
  ExpectBox(box.Refresh(Matrix3::Transform(0, {2, 1}, {10, 0})), {8, -1}, {12, 1});
  // Outward and unit under a non-uniform scale
  EXPECT_EQ(box.GetWorldNormals()[0], Vector2(0, -1));
  EXPECT_EQ(box.GetWorldNormals()[1], Vector2(1, 0));

  RayHit hit;
  // Vertical rays hit too; the nearest edge wins
  ASSERT_TRUE(box.Raycast({{10.5f, 5}, {10.5f, 4}, 10}, hit));
  // From (10.5, 5) heading down, the top edge at y 1 is 4 away, and its normal (0, 1) faces the
  // ray.
  EXPECT_FLOAT_EQ(hit.t, 4.0f);
  EXPECT_EQ(hit.normal, Vector2(0, 1));
  // From inside, the way out
  ASSERT_TRUE(box.Raycast({{10, 0}, {11, 0}, 5}, hit));
  // From the centre (10, 0) heading +x, the right edge at x 12 is 2 away.
  EXPECT_FLOAT_EQ(hit.t, 2.0f);
  // A ray of length 7 from the origin ends at x 7, short of the box at x 8; a zero direction gives
  // no hit.
  EXPECT_FALSE(box.Raycast({{0, 0}, {1, 0}, 7}, hit));
  EXPECT_FALSE(box.Raycast({{0, 0}, {0, 0}, 7}, hit));

  EXPECT_EQ(box.GetFeature({1, 0}), 1u);
  EXPECT_EQ(box.GetFeature({-1, 1}), 2u);
  // Direction (1, 0) matches normal 1 from above, and a zero direction is expected to give feature
  // 0.
  EXPECT_EQ(box.GetFeature({0, 0}), 0u);
}

TEST(Ellipse, Raycasts)
{
  Ellipse circle;
  circle.Refresh({5, 0}, {1, 1}, 0);
  RayHit hit;
  ASSERT_TRUE(circle.Raycast({{0, 0}, {1, 0}, 10}, hit));
  // The circle of radius 1 at (5, 0) is first met at x 4, with the outward normal (−1, 0).
  EXPECT_FLOAT_EQ(hit.t, 4.0f);
  EXPECT_EQ(hit.normal, Vector2(-1, 0));
  // Beyond the maximum, behind the start, or pointing away: no hit
  EXPECT_FALSE(circle.Raycast({{0, 0}, {1, 0}, 3.5f}, hit));
  EXPECT_FALSE(circle.Raycast({{8, 0}, {9, 0}, 10}, hit));
  // From the centre the hit is the way out
  ASSERT_TRUE(circle.Raycast({{5, 0}, {5, 1}, 10}, hit));
  // From the centre upwards, the edge is one radius away.
  EXPECT_FLOAT_EQ(hit.t, 1.0f);

  Ellipse ellipse;
  ellipse.Refresh({0, 0}, {2, 1}, Math::HalfPi);
  ASSERT_TRUE(ellipse.Raycast({{0, -5}, {0, -4}, 10}, hit));
  // Turned by π/2, the radius 2 lies along y, so a ray up from y −5 meets the ellipse at y −2, 3
  // units away.
  EXPECT_NEAR(hit.t, 3.0f, 1e-4f);
}

TEST(BasePolygon, LoadsMeshesThroughTheContentManager)
{
  PhysicsWorld physics;
  physics.app.AddSystem<ContentManager>();
  // A valid triangle, a truncated array and an object in place of an array.
  WriteFile("Assets/Meshes/Wedge.mesh", "[[0, 0], [2, 0], [0, 2]]");
  WriteFile("Assets/Meshes/Broken.mesh", "[[0, 0], [2, 0]");
  WriteFile("Assets/Meshes/Flat.mesh", "{\"x\": 1}");

  // The deserializer allocates the collider, which the test deletes after use.
  Collider* collider = nullptr;
  std::string error;
  JsonSerializer<Collider*>::Deserialize(
      Json::parse(R"({"position": {"x": 1}, "scale": {"x": 1, "y": 1}, "mesh": "Wedge"})", error), collider);
  ASSERT_EQ(collider->shape->GetKind(), Shape::PolygonKind);
  const Polygon& wedge = static_cast<const Polygon&>(*collider->shape);
  EXPECT_EQ(wedge.GetMeshName(), "Wedge");
  ASSERT_EQ(wedge.GetMesh()->GetVertices().size(), 3u);
  // The wedge's second edge runs from (2, 0) to (0, 2), so its outward unit normal is (√½, √½).
  EXPECT_EQ(wedge.GetMesh()->GetNormals()[1], Vector2(std::sqrt(0.5f), std::sqrt(0.5f)));
  // Cached by path
  EXPECT_EQ(ContentManager::Instance->Load<BasePolygon>("Assets/Meshes/Wedge"), wedge.GetMesh());
  // The missing y and rotation are written out as 0, and the keys come out in alphabetical order.
  EXPECT_EQ(JsonSerializer<Collider*>::Serialize(collider).dump(),
            R"({"mesh":"Wedge","position":{"x":1,"y":0},"rotation":{"z":0},"scale":{"x":1,"y":1}})");
  delete collider;

  for (const char* broken : {"Broken", "Flat"})
  {
    try
    {
      ContentManager::Instance->Load<BasePolygon>(std::string("Assets/Meshes/") + broken);
      ADD_FAILURE() << broken << " loaded";
    }
    catch (const Testing::FailureException& failure)
    {
      // rfind with a start of 0 can only match at position 0, so this checks that the message
      // begins with the parse-error prefix for that file.
      EXPECT_EQ(failure.info.message.rfind(
                    std::string("Error parsing Mesh (Assets/Meshes/") + broken + ".mesh).\n", 0),
                0u)
          << failure.info.message;
    }
  }
}

TEST(Collider, ReadsNestedCollidersAndRejectsFlatScales)
{
  std::vector<Collider*> colliders;
  std::string error;
  JsonSerializer<std::vector<Collider*>>::Deserialize(
      Json::parse(R"([{"position": {"x": 1, "y": 2}, "scale": {"x": 2, "y": 1}, "rotation": {"z": 0.5},
                       "children": [{"scale": {"x": 0.5, "y": 0.5}}]}])",
                  error),
      colliders);
  ASSERT_EQ(colliders.size(), 1u);
  // A collider without a mesh key is read as an ellipse.
  EXPECT_EQ(colliders[0]->shape->GetKind(), Shape::EllipseKind);
  EXPECT_EQ(colliders[0]->transform.position.XY(), Vector2(1, 2));
  EXPECT_FLOAT_EQ(colliders[0]->transform.rotation.z, 0.5f);
  ASSERT_EQ(colliders[0]->children.size(), 1u);
  // Children are not written
  EXPECT_EQ(JsonSerializer<std::vector<Collider*>>::Serialize(colliders).dump(),
            R"([{"position":{"x":1,"y":2},"rotation":{"z":0.5},"scale":{"x":2,"y":1}}])");
  JsonSerializer<std::vector<Collider*>>::Deserialize(Json::parse("[]", error), colliders);
  EXPECT_TRUE(colliders.empty());

  // A scale component of 0.00005 counts as zero, and so does a scale that leaves out y.
  for (const char* scale : {R"({"x": 0.00005, "y": 1})", R"({"x": 1})"})
  {
    Collider* collider = nullptr;
    EXPECT_VELMOR_FATAL(JsonSerializer<Collider*>::Deserialize(
                            Json::parse(std::string(R"({"scale": )") + scale + "}", error), collider),
                        "Scale components cannot be zero on colliders.");
  }
}

TEST(LayerMask, JsonFormsAndMembership)
{
  std::string error;
  LayerMask mask = LayerMask::FromBits(0);
  JsonSerializer<LayerMask>::Deserialize(Json::parse("[]", error), mask);
  // An empty array reads as the default mask, which writes out all 64 layers.
  EXPECT_EQ(mask, LayerMask());
  EXPECT_EQ(JsonSerializer<LayerMask>::Serialize(mask).array_items().size(), 64u);

  JsonSerializer<LayerMask>::Deserialize(Json::parse("[0, 1, 3]", error), mask);
  EXPECT_EQ(mask, LayerMask({0, 1, 3}));
  for (std::uint64_t layer : {0, 1, 2, 3, 4, 63})
    EXPECT_EQ(mask.Contains(LayerID(layer)), layer <= 3 && layer != 2) << layer;
  EXPECT_EQ(JsonSerializer<LayerMask>::Serialize(mask).dump(), "[0,1,3]");

  LayerID layer;
  JsonSerializer<LayerID>::Deserialize(Json(63), layer);
  EXPECT_EQ(layer.GetValue(), 63u);
  // Layer ids run from 0 to 63 and must be JSON integers: 64 and −1 are out of range, while 2.5
  // and the string "3" are not integers.
  const std::pair<const char*, const char*> failures[] = {
      {"64", "There are only 64 layers"},
      {"-1", "There are only 64 layers"},
      {"2.5", "The layer id needs to be represented as an integer."},
      {"\"3\"", "The layer id needs to be represented as an integer."},
  };
  for (const auto& [json, message] : failures)
    EXPECT_VELMOR_FATAL(JsonSerializer<LayerID>::Deserialize(Json::parse(json, error), layer), message);
  EXPECT_VELMOR_FATAL(JsonSerializer<LayerMask>::Deserialize(Json::parse("3", error), mask),
                      "You must create an array of layer IDs ([0, 1, 3])");
  EXPECT_VELMOR_FATAL(JsonSerializer<LayerMask>::Deserialize(Json::parse("[1, 70]", error), mask),
                      "There are only 64 layers");
  EXPECT_VELMOR_FATAL(LayerID(64), "There are only 64 layers");
}

TEST(RigidBody2D, ReadsItsMembersAndChecksTheDensity)
{
  PhysicsWorld physics;
  // The reflected member table lets the test set each JSON key through that member's own
  // deserializer.
  const ComponentType& type = ComponentRegistrar::Reflect(ComponentRegistrar::ID<RigidBody2D>());
  std::string error;
  auto read = [&](RigidBody2D& body, const char* json)
  {
    const Json parsed = Json::parse(json, error);
    for (const auto& [name, value] : parsed.object_items())
      type.FindMember(name)->Deserialize(value, body);
  };

  RigidBody2D* body = new RigidBody2D();
  read(*body, R"({"body_type": 4, "layer": 2, "layer_mask": [3], "sends_events": false, "friction": 0.5,
                  "restitution": 0.7, "density": 2, "colliders": [{"scale": {"x": 1, "y": 1}}]})");
  physics.world.CreateEntity()->AddComponent(body);
  // A body_type of 4 reads as KinematicSolid.
  EXPECT_EQ(body->GetBodyType(), BodyType::KinematicSolid);
  EXPECT_EQ(body->GetLayer(), LayerID(2));
  EXPECT_EQ(body->GetLayerMask(), LayerMask({3}));
  EXPECT_FALSE(body->GetSendsEvents());
  EXPECT_FLOAT_EQ(body->GetRestitution(), 0.7f);
  ASSERT_EQ(body->GetColliders().size(), 1u);
  // Once the body is on an entity, its colliders hang off the body's transform.
  EXPECT_EQ(body->GetColliders()[0]->transform.GetParent(), body->GetTransform());

  EXPECT_VELMOR_FATAL(body->SetDensity(-1), "Density must be greater then zero.");
  RigidBody2D* weightless = new RigidBody2D();
  read(*weightless, R"({"density": 0})");
  // A density of 0 is accepted when read and only rejected once the body is added to an entity,
  // whereas SetDensity(−1) fails at once.
  EXPECT_VELMOR_FATAL(physics.world.CreateEntity()->AddComponent(weightless), "Density cannot be zero.");
}
