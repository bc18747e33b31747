#pragma once

#include <Velmor/Math/Matrix3.h>
#include <Velmor/Physics/Collision/Shapes/Shape.h>

#include <string>
#include <vector>

namespace Velmor
{
class BasePolygon;

/// A convex polygon from a shared mesh, placed by the collider's world matrix
class Polygon : public Shape
{
public:
  /// Indices into the world vertex and normal arrays
  struct Edge
  {
    std::uint32_t vertex = 0;
    std::uint32_t next = 0;
    std::uint32_t normal = 0;
  };

  Polygon() : Shape(PolygonKind) {}
  /// `name` is the mesh name as JSON writes it
  Polygon(const BasePolygon* mesh, std::string name);

  Shape* Clone() const override { return new Polygon(*this); }
  AABB ComputeAABB(ECS::Transform& transform) override;
  /// The first vertex with the largest dot product
  Vector2 Support(const Vector2& direction) const override;
  void ComputeMass(ECS::Transform& transform, MassSums& sums) const override;
  bool Raycast(const Ray& ray, RayHit& hit) const override;
  /// The index of the first world normal with a positive dot product, 0 when none
  std::uint32_t GetFeature(const Vector2& direction) const override;

  /// ComputeAABB from a world matrix; an empty mesh gives an inverted box
  AABB Refresh(const Matrix3& world);
  /// ComputeMass from the world scale alone
  void ComputeMass(const Vector2& scale, MassSums& sums) const;

  void SetMesh(const BasePolygon* mesh, std::string name);
  const BasePolygon* GetMesh() const { return mesh_; }
  const std::string& GetMeshName() const { return meshName_; }
  const std::vector<Vector2>& GetWorldVertices() const { return vertices_; }
  const std::vector<Vector2>& GetWorldNormals() const { return normals_; }
  const std::vector<Edge>& GetEdges() const { return edges_; }

private:
  std::vector<Edge> edges_;
  const BasePolygon* mesh_ = nullptr;
  std::vector<Vector2> vertices_;
  std::vector<Vector2> normals_;
  std::string meshName_;
};
} // namespace Velmor
