#pragma once

#include <Velmor/Particles/ParticleEffect.h>
#include <Velmor/Utilities/Json.h>

#include <string>

namespace Velmor
{
/// The JSON form of an effect: an object whose ".type" names the registered effect and whose
/// other keys are its members (unknown keys are ignored)
class ParticleEffectSerializer
{
public:
  /// A new effect (the caller owns it). Anything but an object is fatal. A ".type" that is missing
  /// or names no registered effect is fatal too, unless `error` is given: it then gets the reason
  /// and the result is null
  static ParticleEffect* Deserialize(const Json& json, std::string* error = nullptr);
  /// ".type" plus every registered member
  static Json Serialize(ParticleEffect& effect);
};
} // namespace Velmor
