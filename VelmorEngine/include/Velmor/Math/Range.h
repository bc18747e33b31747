#pragma once

// A {"min", "max"} pair drawn from uniformly with Math::Rand

#include <Velmor/Utilities/JsonSerializer.h>

namespace Velmor
{
struct Range
{
  float min = 0.0f;
  float max = 0.0f;

  constexpr Range() = default;
  constexpr Range(float min, float max) : min(min), max(max) {}

  /// Rand() / (32767 / (max − min)) + min; min when max equals min
  float Random() const;
};

/// {"min", "max"}
template <> struct JsonSerializer<Range>
{
  static Json Serialize(const Range& value);
  static void Deserialize(const Json& json, Range& out);
};
} // namespace Velmor
