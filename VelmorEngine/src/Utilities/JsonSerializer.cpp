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

Json JsonSerializer<Range>::Serialize(const Range& value)
{
  return Json::object{{"min", static_cast<double>(value.min)}, {"max", static_cast<double>(value.max)}};
}

void JsonSerializer<Range>::Deserialize(const Json& json, Range& out)
{
  out.min = FloatMember(json, "min");
  out.max = FloatMember(json, "max");
}
} // namespace Velmor
