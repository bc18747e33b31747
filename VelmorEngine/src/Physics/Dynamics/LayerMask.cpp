/*
 * Builds a 64-bit layer mask from layer ids and converts it to and from a JSON array of ids.
 */
#include <Velmor/Physics/Dynamics/LayerMask.h>

#include <Velmor/Utilities/Assert.h>

namespace Velmor
{
LayerMask::LayerMask(std::initializer_list<LayerID> layers) : bits_(0)
{
  for (LayerID layer : layers)
    Add(layer);
}

Json JsonSerializer<LayerMask>::Serialize(const LayerMask& value)
{
  Json::array ids;
  // Ids are written in ascending order. Example: a mask of layers 5 and 1 gives [1, 5].
  for (std::uint64_t layer = 0; layer < 64; ++layer)
    if (value.Contains(LayerID(layer)))
      ids.push_back(JsonSerializer<LayerID>::Serialize(LayerID(layer)));
  return Json(ids);
}

void JsonSerializer<LayerMask>::Deserialize(const Json& json, LayerMask& out)
{
  if (!json.is_array())
    FatalError("You must create an array of layer IDs ([0, 1, 3])");
  // An empty array gives a default-constructed mask.
  if (json.array_items().empty())
  {
    out = LayerMask();
    return;
  }
  std::uint64_t bits = 0;
  for (const Json& item : json.array_items())
  {
    LayerID layer;
    JsonSerializer<LayerID>::Deserialize(item, layer);
    // Each item passes the LayerID checks first. A duplicate id sets the same bit again, with no
    // further effect.
    bits |= std::uint64_t{1} << layer.GetValue();
  }
  out = LayerMask::FromBits(bits);
}
} // namespace Velmor
