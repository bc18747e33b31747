#pragma once

#include <Velmor/Utilities/JsonSerializer.h>

#include <cstdint>

namespace Velmor
{
/// A collision layer, 0 to 63
class LayerID
{
public:
  constexpr LayerID() = default;
  /// A value outside 0 to 63 is a fatal error "There are only 64 layers"
  LayerID(std::uint64_t value);

  constexpr std::uint64_t GetValue() const { return value_; }
  friend constexpr bool operator==(const LayerID&, const LayerID&) = default;

private:
  std::uint64_t value_ = 0;
};

/// An integer; any other JSON value is a fatal error
template <> struct JsonSerializer<LayerID>
{
  static Json Serialize(const LayerID& value);
  static void Deserialize(const Json& json, LayerID& out);
};
} // namespace Velmor
