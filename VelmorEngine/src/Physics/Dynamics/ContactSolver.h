#pragma once

// Sequential impulses on the contacts of one manifold: accumulated normal and tangent impulses,
// warm starting scaled by the manifold's restitution, and a Baumgarte bias

#include <Velmor/Math/Vector2.h>

namespace Velmor::ECS
{
class Transform;
} // namespace Velmor::ECS

namespace Velmor
{
struct Manifold;

namespace ContactSolver
{
/// Penetration allowed without bias
inline constexpr float Slop = 0.01f;
inline constexpr float BiasFactor = 0.2f;
inline constexpr float MaxBias = 10.5f;
/// A body is moved out of a contact when the depth is at least this fraction of its mean scale
inline constexpr float CorrectionThreshold = 0.25f;
/// The share of the depth each movable body is moved by
inline constexpr float CorrectionShare = 0.99f;
/// Normal and tangent masses below this count as zero
inline constexpr float MassEpsilon = 0.0001f;

/// The bias of a contact of that depth: zero within the slop, capped at MaxBias
float Bias(float penetration, float inverseDt);

/// Per contact: moves deep Dynamic bodies apart, computes the lever arms, masses and bias, and
/// applies the warm-start impulse. A zero inverse dt (a zero step) gives no bias
void PreStep(Manifold& manifold, float inverseDt);
/// Takes the bodies' world centres of mass for the passes; after every pre-step, since a pre-step
/// may move a body that another manifold shares
void CacheCentres(Manifold& manifold);
/// One pass: the normal impulse (never pulling), then friction within friction × normal impulse.
/// Uses the centres of CacheCentres
void ApplyContactImpulses(Manifold& manifold);

/// Moves a transform by a world-space offset, whatever its parents
void TranslateWorld(ECS::Transform& transform, const Vector2& offset);
} // namespace ContactSolver
} // namespace Velmor
