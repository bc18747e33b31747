#pragma once

#include <cstdint>

namespace Velmor
{
/// How a rigid body takes part in the simulation (JSON "body_type")
enum class BodyType : std::int32_t
{
  /// Infinite mass; moves by its velocity, ignores forces and impulses
  Kinematic = 0,
  /// Infinite mass; never moves, its velocity cannot be set
  Static = 1,
  /// Mass from density and shapes; forces, impulses and contacts act on it
  Dynamic = 2,
  /// Mass from density and shapes, moves by its velocity; contacts are reported, never resolved
  Ghost = 3,
  /// Kinematic, but pushed out of other infinite-mass bodies it overlaps
  KinematicSolid = 4
};
} // namespace Velmor
