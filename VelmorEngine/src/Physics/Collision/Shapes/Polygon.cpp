/*
 * Places a shared BasePolygon mesh in the world and answers collision queries on it. SetMesh sizes
 * the per-instance buffers to the mesh's vertex count. Refresh, reached through ComputeAABB, fills
 * them with world-space vertices and normals and returns their bounds. Support, Raycast and
 * GetFeature read those buffers, so they see the pose of the last refresh. ComputeMass works from
 * the local mesh with only scale applied and adds area, centroid and inertia into the shared sums.
 */
#include <Velmor/Physics/Collision/Shapes/Polygon.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Physics/Collision/Shapes/BasePolygon.h>

namespace Velmor
{
Polygon::Polygon(const BasePolygon* mesh, std::string name) : Shape(PolygonKind)
{
  SetMesh(mesh, std::move(name));
}

void Polygon::SetMesh(const BasePolygon* mesh, std::string name)
{
  mesh_ = mesh;
  meshName_ = std::move(name);
  // A null mesh leaves zero edges and empty buffers. Refresh and Support then treat the shape as
  // having no points.
  const std::size_t count = mesh != nullptr ? mesh->GetVertices().size() : 0;
  edges_.resize(count);
  for (std::size_t i = 0; i < count; ++i)
  {
    edges_[i].vertex = static_cast<std::uint32_t>(i);
    // Edges wrap around: with 4 vertices, edge 3 ends at vertex 0.
    edges_[i].next = static_cast<std::uint32_t>((i + 1) % count);
    edges_[i].normal = static_cast<std::uint32_t>(i);
  }
  vertices_.assign(count, Vector2());
  normals_.assign(count, Vector2());
}

AABB Polygon::ComputeAABB(ECS::Transform& transform)
{
  return Refresh(transform.GetWorldMatrix());
}

AABB Polygon::Refresh(const Matrix3& world)
{
  // An empty polygon returns the inverted box, which BroadPhase::Add skips.
  if (vertices_.empty())
    return AABB::Inverted();
  const std::vector<Vector2>& vertices = mesh_->GetVertices();
  const std::vector<Vector2>& normals = mesh_->GetNormals();
  AABB box = AABB::Inverted();
  for (std::size_t i = 0; i < vertices.size(); ++i)
  {
    const Vector2 v = world.TransformPoint(vertices[i]);
    vertices_[i] = v;
    box.min.x = v.x < box.min.x ? v.x : box.min.x;
    box.min.y = v.y < box.min.y ? v.y : box.min.y;
    box.max.x = v.x > box.max.x ? v.x : box.max.x;
    box.max.y = v.y > box.max.y ? v.y : box.max.y;
  }
  // Normals go through the inverse-transpose of the linear part. Its cofactor form, turned by the
  // sign of the determinant, points the same way and needs no division, so a collapsed scale
  // cannot produce non-numbers; the normals are then made unit again
  const float a = world(0, 0), b = world(0, 1), c = world(1, 0), d = world(1, 1);
  // For a mirroring matrix (determinant below zero) the cofactors point the normals inward, and
  // this sign turns them back. Example: a scale of (-1, 1) gives a = -1, d = 1 and a determinant
  // of -1.
  const float sign = a * d - b * c < 0.0f ? -1.0f : 1.0f;
  for (std::size_t i = 0; i < normals.size(); ++i)
  {
    const Vector2& n = normals[i];
    Vector2 turned((d * n.x - c * n.y) * sign, (-b * n.x + a * n.y) * sign);
    turned.Normalize();
    normals_[i] = turned;
  }
  return box;
}

Vector2 Polygon::Support(const Vector2& direction) const
{
  if (vertices_.empty())
    return {};
  std::size_t best = 0;
  // On a tie the lowest index is kept, because only a strictly larger dot product replaces the
  // best.
  float bestDot = Vector2::Dot(vertices_[0], direction);
  for (std::size_t i = 1; i < vertices_.size(); ++i)
  {
    const float dot = Vector2::Dot(vertices_[i], direction);
    if (dot > bestDot)
    {
      bestDot = dot;
      best = i;
    }
  }
  return vertices_[best];
}

void Polygon::ComputeMass(ECS::Transform& transform, MassSums& sums) const
{
  ComputeMass(transform.GetWorldScale().XY(), sums);
}

void Polygon::ComputeMass(const Vector2& scale, MassSums& sums) const
{
  if (mesh_ == nullptr || mesh_->GetVertices().empty())
    return;
  const std::vector<Vector2>& mesh = mesh_->GetVertices();
  const std::size_t count = mesh.size();
  // c is the mean of the scaled vertices, the shared corner of the fan of triangles below.
  Vector2 c;
  for (const Vector2& v : mesh)
    c += v * scale;
  c /= static_cast<float>(count);

  float area = 0.0f;
  float inertia = 0.0f;
  Vector2 accumulator;
  for (std::size_t i = 0; i < count; ++i)
  {
    const Vector2 e1 = mesh[i] * scale - c;
    const Vector2 e2 = mesh[(i + 1) % count] * scale - c;
    const float cross = Vector2::Cross(e1, e2);
    // This is the signed area of the triangle, positive for counter-clockwise edges. Example: a
    // square from (0,0) to (2,2) has c = (1,1) and fans into four triangles with cross 2 and area
    // 1 each.
    const float triangle = cross / 2.0f;
    area += triangle;
    // The triangle's centroid relative to c is (e1 + e2) / 3, weighted here by its signed area.
    accumulator += (e1 + e2) * triangle / 3.0f;
    inertia +=
        cross / 12.0f * (e1.x * e1.x + e1.x * e2.x + e2.x * e2.x + e1.y * e1.y + e1.y * e2.y + e2.y * e2.y);
  }
  // A flat mesh has no area to divide by; a mirrored one (negative scale) winds the other way
  const Vector2 centroid = area != 0.0f ? accumulator / area + c : c;
  if (area < 0.0f)
  {
    area = -area;
    inertia = -inertia;
  }
  sums.centroid += centroid;
  sums.area += area;
  sums.inertia += inertia;
}

bool Polygon::Raycast(const Ray& ray, RayHit& hit) const
{
  bool found = false;
  float best = 0.0f;
  for (const Edge& edge : edges_)
  {
    float t;
    // The nearest crossing wins and keeps its edge's world normal. hit.t is written only when some
    // edge is crossed.
    if (RaycastSegment(ray, vertices_[edge.vertex], vertices_[edge.next], t) && (!found || t < best))
    {
      found = true;
      best = t;
      hit.normal = normals_[edge.normal];
    }
  }
  if (found)
    hit.t = best;
  return found;
}

std::uint32_t Polygon::GetFeature(const Vector2& direction) const
{
  // Returns the first edge, in index order, whose normal has a positive dot product with the
  // direction. If none has, it returns 0, as it does for an empty polygon.
  for (std::size_t i = 0; i < normals_.size(); ++i)
    if (Vector2::Dot(normals_[i], direction) > 0.0f)
      return static_cast<std::uint32_t>(i);
  return 0;
}
} // namespace Velmor
