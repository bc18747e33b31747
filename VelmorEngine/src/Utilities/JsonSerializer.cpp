#include <Velmor/Utilities/JsonSerializer.h>

#include <Velmor/Utilities/Assert.h>

#include <utility>

namespace Velmor
{
namespace
{
float FloatMember(const Json& json, const std::string& key)
{
  return static_cast<float>(json[key].number_value());
}

// The upper-case key wins when it holds anything but null
float ColorChannel(const Json& json, const std::string& lower, const std::string& upper)
{
  const Json& value = json[upper];
  return static_cast<float>(value.is_null() ? json[lower].number_value() : value.number_value());
}
} // namespace

Json JsonSerializer<TimeSpan>::Serialize(const TimeSpan& value)
{
  return Json(value.GetMilliseconds());
}

void JsonSerializer<TimeSpan>::Deserialize(const Json& json, TimeSpan& out)
{
  Assert(json.is_number(), "Timespan is serialized in milliseconds in the form of an integer.");
  out = TimeSpan(json.int_value());
}

Json JsonSerializer<Vector2>::Serialize(const Vector2& value)
{
  return Json::object{{"x", static_cast<double>(value.x)}, {"y", static_cast<double>(value.y)}};
}

void JsonSerializer<Vector2>::Deserialize(const Json& json, Vector2& out)
{
  out.x = FloatMember(json, "x");
  out.y = FloatMember(json, "y");
}

Json JsonSerializer<Vector3>::Serialize(const Vector3& value)
{
  return Json::object{{"x", static_cast<double>(value.x)},
                      {"y", static_cast<double>(value.y)},
                      {"z", static_cast<double>(value.z)}};
}

void JsonSerializer<Vector3>::Deserialize(const Json& json, Vector3& out)
{
  out.x = FloatMember(json, "x");
  out.y = FloatMember(json, "y");
  out.z = FloatMember(json, "z");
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
  out.r = ColorChannel(json, "r", "R");
  out.g = ColorChannel(json, "g", "G");
  out.b = ColorChannel(json, "b", "B");
  out.a = ColorChannel(json, "a", "A");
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
  out.clear();
  out.reserve(json.array_items().size());
  for (const Json& item : json.array_items())
  {
    Color color;
    JsonSerializer<Color>::Deserialize(item, color);
    out.push_back(color);
  }
}

Json JsonSerializer<Range>::Serialize(const Range& value)
{
  return Json::object{{"min", static_cast<double>(value.min)}, {"max", static_cast<double>(value.max)}};
}

void JsonSerializer<Range>::Deserialize(const Json& json, Range& out)
{
  out.min = FloatMember(json, "min");
  out.max = FloatMember(json, "max");
}

Json JsonSerializer<SDL_DisplayMode>::Serialize(const SDL_DisplayMode& value)
{
  return Json::object{{"width", value.w}, {"height", value.h}, {"refreshRate", value.refresh_rate}};
}

void JsonSerializer<SDL_DisplayMode>::Deserialize(const Json& json, SDL_DisplayMode& out)
{
  out.format = 0;
  out.driverdata = nullptr;
  out.w = json["width"].int_value();
  out.h = json["height"].int_value();
  out.refresh_rate = json["refreshRate"].int_value();
}
} // namespace Velmor
