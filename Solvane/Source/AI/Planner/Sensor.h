#pragma once

#include <functional>
#include <vector>

namespace Velmor::ECS
{
class Entity;
} // namespace Velmor::ECS

/// The process-wide table that turns the world into planner atoms: entry n answers atom n for an
/// entity. Planners read atoms 0 to 10 only, whatever the table's length; a missing entry reads false
struct Sensor
{
  using Predicate = std::function<bool(Velmor::ECS::Entity*)>;

  /// Atoms a planner senses (0 to SensedAtoms - 1)
  static constexpr int SensedAtoms = 11;

  static std::vector<Predicate>& Table();
  /// Entry `atom` on the entity; false when the table has no such entry
  static bool Evaluate(int atom, Velmor::ECS::Entity* entity);
};
