#include <Velmor/Math/Range.h>

#include <Velmor/Math/VelmorMath.h>

namespace Velmor
{
float Range::Random() const
{
  // With min == max the divisor is infinite and the draw is exactly min
  return static_cast<float>(Math::Rand()) / (32767.0f / (max - min)) + min;
}

Json JsonSerializer<Range>::Serialize(const Range& value)
{
  return Json::object{{"min", static_cast<double>(value.min)}, {"max", static_cast<double>(value.max)}};
}

void JsonSerializer<Range>::Deserialize(const Json& json, Range& out)
{
  out.min = JsonFloatMember(json, "min");
  out.max = JsonFloatMember(json, "max");
}
} // namespace Velmor
