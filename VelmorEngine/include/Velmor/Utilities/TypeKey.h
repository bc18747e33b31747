#pragma once

#include <cstdint>
#include <string_view>
#include <typeinfo>

namespace Velmor
{
/// 32-bit FNV-1a over the bytes of a text
constexpr std::uint32_t Fnv1a(std::string_view text)
{
  std::uint32_t hash = 0x811C9DC5u;
  for (char c : text)
  {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

/// A stable per-class key: FNV-1a of the class's name as the type system reports it, cached
template <typename T> std::uint32_t TypeKey()
{
  static const std::uint32_t key = Fnv1a(typeid(T).name());
  return key;
}
} // namespace Velmor
