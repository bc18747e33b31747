#include <Velmor/Math/Range.h>

#include <Velmor/Math/VelmorMath.h>

namespace Velmor
{
float Range::Random() const
{
  // With min == max the divisor is infinite and the draw is exactly min
  return static_cast<float>(Math::Rand()) / (32767.0f / (max - min)) + min;
}
} // namespace Velmor
