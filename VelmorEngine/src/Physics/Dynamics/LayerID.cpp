/*
 * Keeps layer ids within 0–63 and reads and writes them as JSON integers.
 */
#include <Velmor/Physics/Dynamics/LayerID.h>

#include <Velmor/Utilities/Assert.h>

#include <cmath>

namespace Velmor
{
LayerID::LayerID(std::uint64_t value) : value_(value)
{
  if (value > 63)
    FatalError("There are only 64 layers");
}

Json JsonSerializer<LayerID>::Serialize(const LayerID& value)
{
  return Json(static_cast<int>(value.GetValue()));
}

void JsonSerializer<LayerID>::Deserialize(const Json& json, LayerID& out)
{
  const double number = json.number_value();
  // A value that is not a number, or not whole such as 2.5, is fatal; 3.0 passes.
  if (!json.is_number() || std::floor(number) != number)
    FatalError("The layer id needs to be represented as an integer.");
  // Negative and huge ids go through the range check as out-of-range values
  out = LayerID(number < 0.0 || number > 63.0 ? std::uint64_t{64} : static_cast<std::uint64_t>(number));
}
} // namespace Velmor
