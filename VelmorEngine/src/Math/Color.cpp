/*
 * Builds RGBA colours and converts them to and from JSON objects with one number per channel.
 * Colours built from floats, a vector or a lerp keep their channels in [0, 1]. Serialize writes
 * lower-case keys. Deserialize reads each channel from its upper-case key when that is non-null,
 * otherwise from the lower-case key, and lists of colours go through the same pair item by item.
 */
#include <Velmor/Math/Color.h>

#include <Velmor/Utilities/Assert.h>

#include <cmath>
#include <utility>

namespace Velmor
{
namespace
{
// The upper-case key wins when it holds anything but null
float channel(const Json& json, const std::string& lower, const std::string& upper)
{
  const Json& value = json[upper];
  return static_cast<float>(value.is_null() ? json[lower].number_value() : value.number_value());
}
} // namespace

float Color::Clamp(float channel)
{
  // NaN maps to 1, not 0. For example, 1.5 and NaN give 1.0, and -0.2 gives 0.0.
  if (std::isnan(channel) || channel > 1.0f)
    return 1.0f;
  if (channel < 0.0f)
    return 0.0f;
  return channel;
}

Color::Color(float r, float g, float b, float a) : r(Clamp(r)), g(Clamp(g)), b(Clamp(b)), a(Clamp(a)) {}

Color::Color(const Vector3& rgb, float a) : Color(rgb.x, rgb.y, rgb.z, a) {}

// Each byte is divided by 255, so the result needs no clamp. For example, 0x80FF0000 gives r 1, g
// 0, b 0 and a about 0.502.
Color::Color(std::uint32_t argb)
    : r(static_cast<float>((argb >> 16) & 0xFF) / 255.0f), g(static_cast<float>((argb >> 8) & 0xFF) / 255.0f),
      b(static_cast<float>(argb & 0xFF) / 255.0f), a(static_cast<float>((argb >> 24) & 0xFF) / 255.0f)
{
}

Color Color::Lerp(const Color& from, const Color& to, float t)
{
  // The constructor clamps the result, so a t outside [0, 1] stops at the channel bounds. From r
  // 0.2 to 0.8 at t 2 gives 1.4, which is stored as 1.
  return Color(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
               from.a + (to.a - from.a) * t);
}

Json JsonSerializer<Color>::Serialize(const Color& value)
{
  return Json::object{{"r", static_cast<double>(value.r)},
                      {"g", static_cast<double>(value.g)},
                      {"b", static_cast<double>(value.b)},
                      {"a", static_cast<double>(value.a)}};
}

void JsonSerializer<Color>::Deserialize(const Json& json, Color& out)
{
  out.r = channel(json, "r", "R");
  out.g = channel(json, "g", "G");
  out.b = channel(json, "b", "B");
  out.a = channel(json, "a", "A");
}

Json JsonSerializer<std::vector<Color>>::Serialize(const std::vector<Color>& value)
{
  Json::array items;
  items.reserve(value.size());
  for (const Color& color : value)
    items.push_back(JsonSerializer<Color>::Serialize(color));
  return Json(std::move(items));
}

void JsonSerializer<std::vector<Color>>::Deserialize(const Json& json, std::vector<Color>& out)
{
  Assert(json.is_array(), "Colors must be an array of colors (i.e. \"colors\": [ { \"r\": 1.0f ... } ] )");
  // Earlier contents are dropped, and each item starts from a default Color before its channels
  // are read.
  out.clear();
  out.reserve(json.array_items().size());
  for (const Json& item : json.array_items())
  {
    Color color;
    JsonSerializer<Color>::Deserialize(item, color);
    out.push_back(color);
  }
}
} // namespace Velmor
