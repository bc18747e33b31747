#pragma once

#include <Velmor/Math/Vector2.h>
#include <Velmor/Systems/Content/ContentManager.h>

#include <string>
#include <vector>

namespace Velmor
{
/// A collision mesh in object space: vertices counter-clockwise and one outward unit normal per
/// edge (edge i runs from vertex i to vertex i + 1, the last back to the first)
class BasePolygon : public Asset
{
public:
  BasePolygon() = default;
  explicit BasePolygon(std::vector<Vector2> vertices) { SetVertices(std::move(vertices)); }

  /// Takes the vertices and computes the normals; a zero-length edge gets a zero normal
  void SetVertices(std::vector<Vector2> vertices);

  const std::vector<Vector2>& GetVertices() const { return vertices_; }
  const std::vector<Vector2>& GetNormals() const { return normals_; }

  /// Reads a mesh from JSON text: an array of [x, y] arrays. `path` names the file in the error
  static BasePolygon* Parse(const std::string& text, const std::string& path);

private:
  std::vector<Vector2> vertices_;
  std::vector<Vector2> normals_;
};

/// Meshes load from the path + ".mesh", e.g. "Assets/Meshes/Square" reads "Assets/Meshes/Square.mesh"
template <> struct AssetTraits<BasePolygon>
{
  static BasePolygon* Loader(const std::string& path);
};
} // namespace Velmor
