/*
 * Set writes an atom's value bit and clears its dontCare bit; the range checks keep every shift
 * within the word.
 */
#include <AI/Planner/WorldState.h>

void WorldState::Set(int atom, bool value)
{
  if (atom < 0 || atom >= 64)
    return;
  const std::uint64_t bit = std::uint64_t{1} << atom;
  values = value ? values | bit : values & ~bit;
  dontCare &= ~bit;
}

bool WorldState::Get(int atom) const
{
  return atom >= 0 && atom < 64 && (values >> atom & 1) != 0;
}
