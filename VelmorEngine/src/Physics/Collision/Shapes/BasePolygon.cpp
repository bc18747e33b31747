/*
 * Holds a mesh's local vertices with one outward edge normal per vertex, and loads them from JSON.
 * Parse expects an array of [x, y] number pairs and stops with a fatal error on any other form.
 * The loader reads the text found at the asset path plus ".mesh".
 */
#include <Velmor/Physics/Collision/Shapes/BasePolygon.h>

#include <Velmor/Utilities/Json.h>

namespace Velmor
{
void BasePolygon::SetVertices(std::vector<Vector2> vertices)
{
  vertices_ = std::move(vertices);
  const std::size_t count = vertices_.size();
  normals_.assign(count, Vector2());
  for (std::size_t i = 0; i < count; ++i)
  {
    // Edge i runs from vertex i to the next, and the last one wraps to the first. Example: (0,0)
    // to (1,0) gives the edge (1,0) and the normal (0,-1).
    const Vector2 edge = vertices_[(i + 1) % count] - vertices_[i];
    // Turned by −90°: outward for counter-clockwise vertices
    Vector2 normal(edge.y, -edge.x);
    normal.Normalize();
    normals_[i] = normal;
  }
}

BasePolygon* BasePolygon::Parse(const std::string& text, const std::string& path)
{
  std::string error;
  const Json json = Json::parse(text, error);
  if (!error.empty())
    FatalError("Error parsing Mesh (%s).\n%s", path, error);
  // Valid JSON of the wrong form is as unusable as a syntax error
  const char* form = "Expected an array of [x, y] vertices.";
  if (!json.is_array())
    FatalError("Error parsing Mesh (%s).\n%s", path, form);
  std::vector<Vector2> vertices;
  vertices.reserve(json.array_items().size());
  for (const Json& vertex : json.array_items())
  {
    // Each vertex must be exactly two numbers, so [1, 2, 3] and ["1", 2] are both rejected.
    if (!vertex.is_array() || vertex.array_items().size() != 2 || !vertex[0].is_number() ||
        !vertex[1].is_number())
      FatalError("Error parsing Mesh (%s).\n%s", path, form);
    vertices.emplace_back(static_cast<float>(vertex[0].number_value()),
                          static_cast<float>(vertex[1].number_value()));
  }
  return new BasePolygon(std::move(vertices));
}

BasePolygon* AssetTraits<BasePolygon>::Loader(const std::string& path)
{
  const std::string file = path + ".mesh";
  return BasePolygon::Parse(*ContentManager::LoadText(file), file);
}
} // namespace Velmor
