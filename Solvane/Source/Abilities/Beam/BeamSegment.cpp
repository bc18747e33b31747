/*
 * Draws one straight beam piece as three sprite entities built from templates. Each is tinted,
 * placed in world space under whatever parent its template gives it, and left to fade and delete
 * itself.
 */
#include <Abilities/Beam/BeamSegment.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Graphics/Texture2D.h>
#include <Velmor/Systems/Utilities/Tween.h>

#include <cmath>

using namespace Velmor;
using namespace Velmor::ECS;

namespace
{
// Takes a world position and scale and writes them as local values. The point goes through the
// parent's ToLocal, and the scale is divided by the parent's world scale, so a width of 2 under a
// parent scaled 4 becomes 0.5 locally.
void place(Entity* piece, const Vector2& position, const Vector2& scale, float angle)
{
  Transform* transform = piece->GetTransform();
  Vector2 local = position;
  Vector3 localScale(scale.x, scale.y, transform->scale.z);
  if (Transform* parent = transform->GetParent())
  {
    local = parent->ToLocal(position);
    const Vector3& parentScale = parent->GetWorldScale();
    localScale.x /= parentScale.x;
    localScale.y /= parentScale.y;
  }
  transform->position = Vector3(local.x, local.y, transform->position.z);
  transform->scale = localScale;
  transform->rotation.z = angle;
  transform->UpdatePosition();
  transform->UpdateRotation();
  transform->UpdateScale();
}

Entity* makePiece(World* world, const char* templateName, const Color& colour, TimeSpan duration)
{
  Entity* piece = world->CreateEntity(templateName);
  if (Renderable* renderable = piece->GetComponent<Renderable>())
  {
    renderable->SetTint(colour);
    if (Texture2D* texture = renderable->GetTexture())
      texture->SetFilter(NearestFilter);
    // The tween runs the tint from the colour to the same colour at alpha 0 over duration, and the
    // final Call then deletes the piece.
    Color clear = colour;
    clear.a = 0.0f;
    // The piece's own tweens end with it, whoever deletes it first
    piece->GetTweens()
        .Create()
        .Property<Color>([renderable](const Color& tint) { renderable->SetTint(tint); }, colour, clear,
                         duration)
        .Call([piece] { piece->Delete(); });
  }
  else
    piece->Delete();
  return piece;
}
} // namespace

void DrawBeamSegment(World* world, const Vector2& start, const Vector2& end, float width, const Color& colour,
                     TimeSpan duration)
{
  Entity* first = makePiece(world, "LaserStart", colour, duration);
  Entity* middle = makePiece(world, "LaserMiddle", colour, duration);
  Entity* last = makePiece(world, "LaserEnd", colour, duration);

  const Vector2 d = end - start;
  const float length = d.Length();
  // The angle is in radians and turns each sprite's +x axis along the segment.
  const float angle = std::atan2(d.y, d.x);
  place(first, start, Vector2(width, width), angle);
  place(last, end, Vector2(width, width), angle);
  // The middle sprite is centred halfway along, and its x scale is half the length left after
  // taking a width off each end: length 10 and width 1 give 4.
  place(middle, start + d * 0.5f, Vector2((length - 2.0f * width) * 0.5f, width), angle);
}
