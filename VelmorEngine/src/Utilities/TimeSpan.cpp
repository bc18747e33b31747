/*
 * Builds and adjusts TimeSpans held as whole milliseconds, sending every conversion through
 * Truncate so out-of-range inputs saturate.
 */
#include <Velmor/Utilities/TimeSpan.h>

#include <cmath>
#include <limits>

namespace Velmor
{
namespace
{
// Truncates toward zero; out-of-range values saturate instead of being undefined, NaN reads 0
std::int32_t Truncate(double value)
{
  if (std::isnan(value))
    return 0;
  if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}
} // namespace

TimeSpan TimeSpan::FromMilliseconds(float milliseconds)
{
  return TimeSpan(Truncate(milliseconds));
}

TimeSpan TimeSpan::FromSeconds(float seconds)
{
  // 1.5f seconds gives 1500 ms; the product is formed in float before widening.
  return TimeSpan(Truncate(seconds * 1000.0f));
}

int TimeSpan::GetSeconds() const
{
  // Gives the seconds within the minute: 125000 ms gives 5, and fmod keeps the sign, so -61000
  // gives -1.
  return static_cast<int>(std::fmod(milliseconds_ / 1000.0, 60.0));
}

TimeSpan& TimeSpan::operator+=(float milliseconds)
{
  // The sum is formed in double, so it cannot overflow before it saturates; fractions drop on each
  // call, so adding 0.5 to 10 leaves 10.
  milliseconds_ = Truncate(static_cast<double>(milliseconds_) + milliseconds);
  return *this;
}
} // namespace Velmor
