/*
 * Copies, destroys and serializes colliders, each of which owns its shape and a tree of child
 * colliders. The copy constructor deep-clones the shape and every child, and the destructor
 * deletes them, so each collider is the sole owner of what it points to. Writing records position,
 * scale, rotation and, for polygons, the mesh name. Reading builds a Polygon from a mesh loaded
 * through ContentManager, or otherwise an Ellipse, and recurses into a children array. The vector
 * serializer does the same for a list, deleting what the output vector held first.
 */
#include <Velmor/Physics/Collision/Collider.h>

#include <Velmor/Physics/Collision/Shapes/BasePolygon.h>
#include <Velmor/Physics/Collision/Shapes/Ellipse.h>
#include <Velmor/Physics/Collision/Shapes/Polygon.h>
#include <Velmor/Systems/Content/ContentManager.h>
#include <Velmor/Utilities/Assert.h>

#include <cmath>

namespace Velmor
{
Collider::Collider(const Collider& other)
    : touching(other.touching), shape(other.shape != nullptr ? other.shape->Clone() : nullptr),
      transform(other.transform), bounds(other.bounds)
{
  // The body that takes the copy adopts it; until then it belongs to nobody
  if (ECS::Transform* parent = transform.GetParent())
    parent->RemoveChild(&transform);
  // Each child goes through this same constructor, so the whole subtree is duplicated and the
  // destructor can delete each copy independently.
  children.reserve(other.children.size());
  for (const Collider* child : other.children)
    children.push_back(new Collider(*child));
}

Collider::~Collider()
{
  for (Collider* child : children)
    delete child;
  // Children are deleted before the shape, and each one deletes its own children and shape in
  // turn.
  delete shape;
}

Json JsonSerializer<Collider*>::Serialize(Collider* const& value)
{
  const ECS::Transform& t = value->transform;
  Json::object json{
      {"position", Json(Json::object{{"x", Json(static_cast<double>(t.position.x))},
                                     {"y", Json(static_cast<double>(t.position.y))}})},
      {"scale", Json(Json::object{{"x", Json(static_cast<double>(t.scale.x))},
                                  {"y", Json(static_cast<double>(t.scale.y))}})},
      {"rotation", Json(Json::object{{"z", Json(static_cast<double>(t.rotation.z))}})},
  };
  // Only polygons record a mesh; an entry without one is read back by Deserialize as an Ellipse.
  if (value->shape != nullptr && value->shape->GetKind() == Shape::PolygonKind)
    json["mesh"] = Json(static_cast<const Polygon*>(value->shape)->GetMeshName());
  return Json(json);
}

void JsonSerializer<Collider*>::Deserialize(const Json& json, Collider*& out)
{
  const Json& position = json["position"];
  const Json& scale = json["scale"];
  const Vector2 scaleValue(static_cast<float>(scale["x"].number_value()),
                           static_cast<float>(scale["y"].number_value()));
  // A scale component below 0.0001 in magnitude, e.g. 0.00005, is rejected before any shape is
  // allocated.
  if (std::fabs(scaleValue.x) < 0.0001f || std::fabs(scaleValue.y) < 0.0001f)
    FatalError("Scale components cannot be zero on colliders.");

  Shape* shape;
  const Json& mesh = json["mesh"];
  if (mesh.is_string())
  {
    Assert(ContentManager::Instance != nullptr, "Meshes need the content manager.");
    const BasePolygon* base =
        ContentManager::Instance->Load<BasePolygon>("Assets/Meshes/" + mesh.string_value());
    // The load path is "Assets/Meshes/" plus the stored name. The same name is kept on the Polygon
    // so that Serialize can write it back.
    shape = new Polygon(base, mesh.string_value());
  }
  else
    shape = new Ellipse();

  Collider* collider = new Collider(shape);
  collider->transform.position = Vector3(static_cast<float>(position["x"].number_value()),
                                         static_cast<float>(position["y"].number_value()), 0.0f);
  collider->transform.scale = Vector3(scaleValue.x, scaleValue.y, 1.0f);
  collider->transform.rotation =
      Vector3(0.0f, 0.0f, static_cast<float>(json["rotation"]["z"].number_value()));
  collider->transform.OnInitialize();
  for (const Json& child : json["children"].array_items())
  {
    Collider* nested = nullptr;
    // Each child is read by the same rules, so a child without a mesh also becomes an Ellipse, and
    // nesting can go to any depth.
    Deserialize(child, nested);
    collider->children.push_back(nested);
  }
  out = collider;
}

Json JsonSerializer<std::vector<Collider*>>::Serialize(const std::vector<Collider*>& value)
{
  Json::array colliders;
  for (Collider* collider : value)
    colliders.push_back(JsonSerializer<Collider*>::Serialize(collider));
  return Json(colliders);
}

void JsonSerializer<std::vector<Collider*>>::Deserialize(const Json& json, std::vector<Collider*>& out)
{
  // Colliders already in out belong to it and are deleted before the new list is read, so reading
  // into a filled vector does not leak them.
  for (Collider* collider : out)
    delete collider;
  out.clear();
  for (const Json& item : json.array_items())
  {
    Collider* collider = nullptr;
    JsonSerializer<Collider*>::Deserialize(item, collider);
    out.push_back(collider);
  }
}
} // namespace Velmor
