#pragma once

#include <cstdint>

/// A set of boolean atoms (0 to 63) for the planner: a value per atom, and whether the atom is
/// constrained at all. As a requirement or a set of effects only the constrained atoms count
struct WorldState
{
  std::uint64_t values = 0;
  /// Bit n set: atom n is not constrained
  std::uint64_t dontCare = ~std::uint64_t{0};

  /// Atoms outside 0 to 63 are ignored
  void Set(int atom, bool value);
  bool Get(int atom) const;
  std::uint64_t GetCare() const { return ~dontCare; }

  /// Every atom the requirement constrains has its value here
  bool Satisfies(const WorldState& requirement) const
  {
    return (requirement.GetCare() & values) == (requirement.GetCare() & requirement.values);
  }
  /// This state with the constrained atoms of `effects` overwritten
  WorldState Apply(const WorldState& effects) const
  {
    WorldState result;
    result.values = (values & effects.dontCare) | (effects.values & effects.GetCare());
    result.dontCare = dontCare & effects.dontCare;
    return result;
  }
  /// The search treats states with equal values as one node, whatever they constrain
  bool SameNode(const WorldState& other) const { return values == other.values; }
};
