#pragma once

#include <Velmor/Entity/Components/ComponentRegistrar.h>

#include <cstdint>

namespace Velmor::ECS
{
/// Which entities a filter system processes (and GetEntities returns), as type masks. A mask of 0
/// places no condition, so the default filter matches every entity
struct Filter
{
  /// Every one of these types
  std::uint64_t all = 0;
  /// At least one of these types
  std::uint64_t one = 0;
  /// None of these types
  std::uint64_t exclude = 0;

  template <typename... T> Filter& All()
  {
    all |= (ComponentRegistrar::Mask<T>() | ... | 0);
    return *this;
  }
  template <typename... T> Filter& One()
  {
    one |= (ComponentRegistrar::Mask<T>() | ... | 0);
    return *this;
  }
  template <typename... T> Filter& Exclude()
  {
    exclude |= (ComponentRegistrar::Mask<T>() | ... | 0);
    return *this;
  }

  bool Matches(std::uint64_t mask) const
  {
    if (one != 0 && (mask & one) == 0)
      return false;
    if (all != 0 && (mask & all) != all)
      return false;
    return exclude == 0 || (mask & exclude) == 0;
  }
};
} // namespace Velmor::ECS
