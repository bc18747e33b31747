#include <AI/Planner/Sensor.h>

std::vector<Sensor::Predicate>& Sensor::Table()
{
  static std::vector<Predicate> table;
  return table;
}

bool Sensor::Evaluate(int atom, Velmor::ECS::Entity* entity)
{
  const std::vector<Predicate>& table = Table();
  // A short table leaves the atom false rather than reading past its end
  if (atom < 0 || static_cast<std::size_t>(atom) >= table.size() || !table[atom])
    return false;
  return table[atom](entity);
}
