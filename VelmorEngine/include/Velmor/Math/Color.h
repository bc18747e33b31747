#pragma once

// A float RGBA colour, nominally 0–1 per channel. Constructors clamp: finite values into [0, 1],
// +∞ and NaN to 1, −∞ to 0

#include <Velmor/Math/Vector3.h>
#include <Velmor/Utilities/JsonSerializer.h>

#include <cstdint>
#include <vector>

namespace Velmor
{
struct Color
{
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  /// Opaque white
  constexpr Color() = default;
  Color(float r, float g, float b, float a = 1.0f);
  Color(const Vector3& rgb, float a);
  /// From packed 0xAARRGGBB
  explicit Color(std::uint32_t argb);

  /// from + (to − from) · t per channel, clamped
  static Color Lerp(const Color& from, const Color& to, float t);
  /// The clamping rule every constructor applies
  static float Clamp(float channel);

  /// Exact comparison
  friend bool operator==(const Color&, const Color&) = default;
};

/// {"r", "g", "b", "a"}; on reading an upper-case key ("R") wins over the lower-case one unless
/// it is null; a channel missing in both reads 0; no clamping
template <> struct JsonSerializer<Color>
{
  static Json Serialize(const Color& value);
  static void Deserialize(const Json& json, Color& out);
};

/// An array of colour objects; anything but an array is an assertion
template <> struct JsonSerializer<std::vector<Color>>
{
  static Json Serialize(const std::vector<Color>& value);
  static void Deserialize(const Json& json, std::vector<Color>& out);
};
} // namespace Velmor
