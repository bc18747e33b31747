#include <Velmor/Math/Range.h>

#include <cstdlib>

namespace Velmor
{
float Range::Random() const
{
  // With min == max the divisor is infinite and the draw is exactly min
  return static_cast<float>(std::rand()) / (32767.0f / (max - min)) + min;
}
} // namespace Velmor
