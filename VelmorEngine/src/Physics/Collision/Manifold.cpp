/*
 * Builds and keeps up the contacts between two rigid bodies. Collide first rejects bodies whose
 * bounds miss. It then tests every collider of A, nested children included, against every collider
 * of B: GJK checks for overlap and EPA gives the normal, depth and position. One Contact is
 * appended for each pair that resolves. Merge replaces a manifold's contacts with fresh ones while
 * carrying over the accumulated impulses of matching features. UpdateMaterial mixes the two
 * bodies' restitution and friction.
 */
#include <Velmor/Physics/Collision/Manifold.h>

#include "Physics/Collision/Epa.h"
#include "Physics/Collision/Gjk.h"
#include <Velmor/Physics/Collision/Collider.h>
#include <Velmor/Physics/Collision/Shapes/Shape.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>

#include <cmath>

namespace Velmor
{
void Manifold::Merge(const std::vector<Contact>& fresh)
{
  // Only the first stored entries are old contacts. Fresh ones are appended after them, and the
  // matching loop never looks past stored, so a fresh contact cannot match another fresh one.
  const std::size_t stored = contacts.size();
  for (const Contact& contact : fresh)
  {
    float normalImpulse = 0.0f;
    float tangentImpulse = 0.0f;
    for (std::size_t i = 0; i < stored; ++i)
      if (contacts[i].feature == contact.feature)
      {
        normalImpulse = contacts[i].normalImpulse;
        tangentImpulse = contacts[i].tangentImpulse;
        break;
      }
    contacts.push_back(contact);
    contacts.back().normalImpulse = normalImpulse;
    contacts.back().tangentImpulse = tangentImpulse;
  }
  // Erasing the old prefix leaves only the fresh contacts, in their input order.
  contacts.erase(contacts.begin(), contacts.begin() + static_cast<std::ptrdiff_t>(stored));
}

void Manifold::UpdateMaterial()
{
  const float ra = bodyA->GetRestitution();
  const float rb = bodyB->GetRestitution();
  // The bouncier body decides: restitution values of 0.2 and 0.6 give 0.6.
  restitution = ra > rb ? ra : rb;
  // Negative friction has no meaning and no square root
  const float product = bodyA->GetFriction() * bodyB->GetFriction();
  // Geometric mean: friction values of 0.4 and 0.9 give sqrt(0.36) = 0.6.
  friction = product > 0.0f ? std::sqrt(product) : 0.0f;
}

namespace
{
template <typename Visit> void ForEachCollider(const std::vector<Collider*>& colliders, Visit&& visit)
{
  for (Collider* collider : colliders)
  {
    // Depth first, with children visited before their parent.
    ForEachCollider(collider->children, visit);
    visit(collider);
  }
}

bool CollideColliders(Collider& a, Collider& b, std::vector<Contact>& contacts)
{
  if (a.shape == nullptr || b.shape == nullptr || !a.bounds.Overlaps(b.bounds))
    return false;
  Simplex simplex;
  if (!GjkIntersect(*a.shape, *b.shape, simplex))
    return false;
  // Both colliders are marked touching once GJK finds overlap, even if EPA then fails and no
  // contact is added.
  a.touching = true;
  b.touching = true;
  Penetration penetration;
  if (!EpaPenetration(*a.shape, *b.shape, simplex, penetration))
    return false;
  Contact& contact = contacts.emplace_back();
  contact.position = penetration.position;
  contact.normal = penetration.normal;
  contact.penetration = penetration.depth;
  // A's feature is taken along the normal and B's along the reversed normal. Merge matches
  // contacts across steps by this pair of features.
  contact.feature.a = a.shape->GetFeature(penetration.normal);
  contact.feature.b = b.shape->GetFeature(-penetration.normal);
  return true;
}
} // namespace

bool Collide(ECS::RigidBody2D& a, ECS::RigidBody2D& b, std::vector<Contact>& contacts)
{
  if (!a.GetBounds().Overlaps(b.GetBounds()))
    return false;
  const std::size_t before = contacts.size();
  const std::vector<Collider*>& others = b.GetColliders();
  // The common case, one collider each, without the visitors
  if (a.GetColliders().size() == 1 && others.size() == 1 && a.GetColliders()[0]->children.empty() &&
      others[0]->children.empty())
    CollideColliders(*a.GetColliders()[0], *others[0], contacts);
  else
    ForEachCollider(
        a.GetColliders(), [&](Collider* first)
        { ForEachCollider(others, [&](Collider* second) { CollideColliders(*first, *second, contacts); }); });
  // True only when this call appended at least one contact, since contacts may already hold
  // entries from earlier calls.
  return contacts.size() > before;
}
} // namespace Velmor
