/*
 * Stores an RGBA color as four floats kept in [0, 1]. The float constructors clamp each channel,
 * and the packed constructor splits the bytes of an 0xAARRGGBB value. Lerp blends two colors and
 * clamps the result.
 */
#include <Velmor/Graphics/Color.h>

#include <cmath>

namespace Velmor
{
float Color::Clamp(float channel)
{
  // A NaN channel becomes 1, not 0, because the NaN check is folded into the upper bound.
  if (std::isnan(channel) || channel > 1.0f)
    return 1.0f;
  if (channel < 0.0f)
    return 0.0f;
  return channel;
}

Color::Color(float r, float g, float b, float a) : r(Clamp(r)), g(Clamp(g)), b(Clamp(b)), a(Clamp(a)) {}

Color::Color(const Vector3& rgb, float a) : Color(rgb.x, rgb.y, rgb.z, a) {}

// These channels are not clamped, since each byte divided by 255 is already in [0, 1]. For
// example, 0x80FF0000 gives a ≈ 0.502, r = 1, g = 0 and b = 0.
Color::Color(std::uint32_t argb)
    : r(static_cast<float>((argb >> 16) & 0xFF) / 255.0f), g(static_cast<float>((argb >> 8) & 0xFF) / 255.0f),
      b(static_cast<float>(argb & 0xFF) / 255.0f), a(static_cast<float>((argb >> 24) & 0xFF) / 255.0f)
{
}

Color Color::Lerp(const Color& from, const Color& to, float t)
{
  // A t outside [0, 1] extrapolates, and the constructor then clamps each channel. For example,
  // from 0.2 to 0.6 at t = 2 gives 1.0.
  return Color(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
               from.a + (to.a - from.a) * t);
}
} // namespace Velmor
