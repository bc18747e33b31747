/*
 * Checks GJK intersection and EPA penetration on random convex polygons, circles and ellipses, and
 * on hand-built degenerate meetings. Placed keeps a shape together with its scale, rotation and
 * position, and Place refreshes the shape's world geometry from them. For each overlapping pair,
 * EPA must give a finite unit normal and a depth that matches the exact value where one is known.
 * Moving B out along that normal by the depth must then leave the pair apart.
 */
#include "PhysicsScenes.h"

#include "Physics/Collision/Epa.h"
#include "Physics/Collision/Gjk.h"
#include <Velmor/Math/Matrix3.h>
#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Physics/Collision/Shapes/BasePolygon.h>
#include <Velmor/Physics/Collision/Shapes/Ellipse.h>
#include <Velmor/Physics/Collision/Shapes/Polygon.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

using namespace Velmor;

namespace
{
// A shape that can be placed anywhere: a convex polygon from its own mesh, or an ellipse
struct Placed
{
  enum Kind
  {
    ConvexPolygon,
    Circle,
    OvalEllipse
  } kind;
  // Declared before shape, so it is destroyed after the Polygon that was given a raw pointer to
  // it.
  std::unique_ptr<BasePolygon> mesh;
  std::unique_ptr<Shape> shape;
  Vector2 scale;
  float rotation = 0.0f;
  Vector2 position;

  // MakeShape sets no position, so Place must run before the shape is tested. Polygons are
  // refreshed from a full transform matrix and ellipses from position, scale and rotation.
  void Place(const Vector2& at)
  {
    position = at;
    if (kind == ConvexPolygon)
      static_cast<Polygon&>(*shape).Refresh(Matrix3::Transform(rotation, scale, position));
    else
      static_cast<Ellipse&>(*shape).Refresh(position, scale, rotation);
  }
  // A bounding radius: polygon corners lie on the unit circle and an ellipse's scales are its
  // radii, so the larger scale bounds either.
  float Size() const { return std::fmax(scale.x, scale.y); }
};

struct Random
{
  // A fixed seed gives the same shapes on every run, so a reported round number can be reproduced.
  std::mt19937 engine{12345};
  float operator()(float low, float high) { return std::uniform_real_distribution<float>(low, high)(engine); }
};

Placed MakeShape(Placed::Kind kind, Random& random)
{
  Placed placed;
  placed.kind = kind;
  placed.rotation = random(0.0f, Math::TwoPi);
  if (kind == Placed::ConvexPolygon)
  {
    // Corners on the unit circle at sorted angles make a convex, counter-clockwise outline
    const int corners = static_cast<int>(random(3.0f, 9.0f));
    std::vector<float> angles;
    for (int i = 0; i < corners; ++i)
      angles.push_back(Math::TwoPi * (static_cast<float>(i) + random(0.1f, 0.9f)) /
                       static_cast<float>(corners));
    std::vector<Vector2> vertices;
    for (float angle : angles)
      vertices.emplace_back(std::cos(angle), std::sin(angle));
    placed.mesh = std::make_unique<BasePolygon>(std::move(vertices));
    placed.shape = std::make_unique<Polygon>(placed.mesh.get(), "Random");
    placed.scale = {random(0.2f, 3.0f), random(0.2f, 3.0f)};
  }
  else
  {
    placed.shape = std::make_unique<Ellipse>();
    const float radius = random(0.2f, 3.0f);
    // A circle uses one radius on both axes; an oval draws its second axis independently.
    placed.scale = kind == Placed::Circle ? Vector2(radius, radius) : Vector2(radius, random(0.2f, 3.0f));
  }
  return placed;
}

bool Finite(const Vector2& v)
{
  return std::isfinite(v.x) && std::isfinite(v.y);
}

// The least overlap over every edge normal of both polygons: their true penetration
float SeparatingAxisDepth(const Polygon& a, const Polygon& b)
{
  float best = INFINITY;
  for (const Polygon* owner : {&a, &b})
    for (const Vector2& axis : owner->GetWorldNormals())
    {
      float minA = INFINITY, maxA = -INFINITY, minB = INFINITY, maxB = -INFINITY;
      for (const Vector2& v : a.GetWorldVertices())
      {
        minA = std::fmin(minA, Vector2::Dot(v, axis));
        maxA = std::fmax(maxA, Vector2::Dot(v, axis));
      }
      for (const Vector2& v : b.GetWorldVertices())
      {
        minB = std::fmin(minB, Vector2::Dot(v, axis));
        maxB = std::fmax(maxB, Vector2::Dot(v, axis));
      }
      // On one axis the overlap is the smaller of maxA - minB and maxB - minA; a negative value
      // means the axis separates the two.
      best = std::fmin(best, std::fmin(maxA - minB, maxB - minA));
    }
  return best;
}
} // namespace

TEST(GjkEpa, RandomConvexShapesGiveFiniteContactsThatSeparateThem)
{
  Random random;
  int overlapping = 0;
  int separated = 0;
  const Placed::Kind kinds[] = {Placed::ConvexPolygon, Placed::Circle, Placed::OvalEllipse};
  // a follows round % 3 and b follows (round / 3) % 3, so every nine rounds cover all nine ordered
  // pairs of kinds.
  for (int round = 0; round < 3000; ++round)
  {
    Placed a = MakeShape(kinds[round % 3], random);
    Placed b = MakeShape(kinds[(round / 3) % 3], random);
    a.Place({random(-5.0f, 5.0f), random(-5.0f, 5.0f)});
    // The centres end up between 0 and 1.1 times the summed bounding radii apart, so most pairs
    // overlap and some sit just clear.
    const float reach = (a.Size() + b.Size()) * random(0.0f, 1.1f);
    const float angle = random(0.0f, Math::TwoPi);
    b.Place(a.position + Vector2(std::cos(angle), std::sin(angle)) * reach);

    Simplex simplex;
    if (!GjkIntersect(*a.shape, *b.shape, simplex))
      continue;
    ++overlapping;
    Penetration contact;
    ASSERT_TRUE(EpaPenetration(*a.shape, *b.shape, simplex, contact)) << "round " << round;
    ASSERT_TRUE(Finite(contact.normal) && Finite(contact.position) && std::isfinite(contact.depth))
        << "round " << round;
    ASSERT_NEAR(contact.normal.Length(), 1.0f, 1e-4f) << "round " << round;
    // A depth slightly below zero is accepted, down to -EpaTolerance.
    ASSERT_GE(contact.depth, -EpaTolerance) << "round " << round;

    // The depth is the least one, within the tolerance, where it can be known exactly
    if (a.kind == Placed::ConvexPolygon && b.kind == Placed::ConvexPolygon)
    {
      EXPECT_NEAR(contact.depth,
                  SeparatingAxisDepth(static_cast<Polygon&>(*a.shape), static_cast<Polygon&>(*b.shape)),
                  EpaTolerance + 1e-4f)
          << "round " << round;
    }
    if (a.kind == Placed::Circle && b.kind == Placed::Circle)
    {
      EXPECT_NEAR(contact.depth, a.scale.x + b.scale.x - (b.position - a.position).Length(),
                  EpaTolerance + 1e-4f)
          << "round " << round;
    }

    // Moving B along the normal by the depth (and a hair) leaves them apart
    const float margin = 1e-3f * (1.0f + a.Size() + b.Size());
    b.Place(b.position + contact.normal * (contact.depth + margin));
    Simplex after;
    EXPECT_FALSE(GjkIntersect(*a.shape, *b.shape, after)) << "round " << round;
    ++separated;
  }
  // Enough of the pairs met to mean something
  EXPECT_GT(overlapping, 1000);
  // Every overlapping pair had to reach this point, because an ASSERT failure above ends the test.
  EXPECT_EQ(separated, overlapping);
}

TEST(GjkEpa, DegenerateMeetingsStayFinite)
{
  const BasePolygon& square = PhysicsScenes::UnitSquare();
  // A mesh whose corners repeat: its collapsed edges have no normal
  const BasePolygon repeated({{-1, -1}, {-1, -1}, {1, -1}, {1, 1}, {1, 1}, {-1, 1}});
  auto box = [](const BasePolygon& mesh, const Vector2& at)
  {
    auto polygon = std::make_unique<Polygon>(&mesh, "Box");
    polygon->Refresh(Matrix3::Transform(0, {1, 1}, at));
    return polygon;
  };
  auto circle = [](const Vector2& at, float radius)
  {
    auto ellipse = std::make_unique<Ellipse>();
    ellipse->Refresh(at, {radius, radius}, 0);
    return ellipse;
  };
  struct Case
  {
    const char* name;
    std::unique_ptr<Shape> a;
    std::unique_ptr<Shape> b;
    float depth;
  };
  // A zero-radius circle is a point: from (0.2, 0.1) the nearest way out of the box is 0.8 along
  // x, against 0.9 along y.
  Case cases[] = {
      {"coincident circles", circle({1, 1}, 1), circle({1, 1}, 1), 2},
      {"coincident boxes", box(square, {3, 3}), box(square, {3, 3}), 2},
      {"boxes edge to edge", box(square, {0, 0}), box(square, {2, 0}), 0},
      {"circle on a corner", box(square, {0, 0}), circle({2, 2}, std::sqrt(2.0f)), 0},
      {"repeated corners", box(repeated, {0, 0}), box(square, {1.5f, 0.5f}), 0.5f},
      {"a point inside a box", box(square, {0, 0}), circle({0.2f, 0.1f}, 0), 0.8f},
  };
  for (Case& c : cases)
  {
    Simplex simplex;
    // Shapes that only touch may count as apart, but deeper ones may not.
    if (!GjkIntersect(*c.a, *c.b, simplex))
    {
      // Shapes that only touch may count as apart, never deeper ones
      EXPECT_EQ(c.depth, 0.0f) << c.name;
      continue;
    }
    Penetration contact;
    // EPA may decline a degenerate pair; when it does, nothing further is checked for that case.
    if (!EpaPenetration(*c.a, *c.b, simplex, contact))
      continue;
    EXPECT_TRUE(Finite(contact.normal) && Finite(contact.position) && std::isfinite(contact.depth)) << c.name;
    EXPECT_NEAR(contact.depth, c.depth, EpaTolerance + 1e-4f) << c.name;
  }
}
