#pragma once

#include <Velmor/Physics/Dynamics/LayerID.h>

#include <cstdint>
#include <initializer_list>

namespace Velmor
{
/// The layers a body accepts: bit n set accepts layer n. The default accepts all 64
class LayerMask
{
public:
  constexpr LayerMask() = default;
  /// Exactly these layers
  LayerMask(std::initializer_list<LayerID> layers);

  static constexpr LayerMask FromBits(std::uint64_t bits)
  {
    LayerMask mask;
    mask.bits_ = bits;
    return mask;
  }

  constexpr bool Contains(LayerID layer) const { return (bits_ >> layer.GetValue() & 1u) != 0; }
  constexpr std::uint64_t GetBits() const { return bits_; }
  void Add(LayerID layer) { bits_ |= std::uint64_t{1} << layer.GetValue(); }
  void Remove(LayerID layer) { bits_ &= ~(std::uint64_t{1} << layer.GetValue()); }

  friend constexpr bool operator==(const LayerMask&, const LayerMask&) = default;

private:
  std::uint64_t bits_ = ~std::uint64_t{0};
};

/// An array of layer ids in ascending order; an empty array reads as all layers, any value that
/// is not an array is a fatal error
template <> struct JsonSerializer<LayerMask>
{
  static Json Serialize(const LayerMask& value);
  static void Deserialize(const Json& json, LayerMask& out);
};
} // namespace Velmor
