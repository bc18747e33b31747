#pragma once

#include <cstdint>
#include <vector>

namespace Velmor
{
// A slot for a new timer's or tween's cold data: the most recently freed one, or a new one at the end
template <typename T> std::uint32_t TakeSlot(std::vector<T>& slots, std::vector<std::uint32_t>& freeSlots)
{
  if (freeSlots.empty())
  {
    slots.emplace_back();
    return static_cast<std::uint32_t>(slots.size() - 1);
  }
  const std::uint32_t slot = freeSlots.back();
  freeSlots.pop_back();
  return slot;
}
} // namespace Velmor
