/*
 * Converts floats and TimeSpans to and from Json: a TimeSpan is written as its millisecond count
 * and read back through int_value.
 */
#include <Velmor/Utilities/JsonSerializer.h>

#include <Velmor/Utilities/Assert.h>

#include <utility>

namespace Velmor
{
float JsonFloatMember(const Json& json, const std::string& key)
{
  // A missing key or a non-number reads as 0.0f.
  return static_cast<float>(json[key].number_value());
}

Json JsonSerializer<TimeSpan>::Serialize(const TimeSpan& value)
{
  return Json(value.GetMilliseconds());
}

void JsonSerializer<TimeSpan>::Deserialize(const Json& json, TimeSpan& out)
{
  Assert(json.is_number(), "Timespan is serialized in milliseconds in the form of an integer.");
  out = TimeSpan(json.int_value());
}
} // namespace Velmor
