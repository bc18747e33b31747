/*
 * Holds verb lists for kill messages, each picked through VerbIndex from one draw of Math::Rand,
 * so the choice follows the game's random sequence.
 */
#include <Abilities/Shared/Verbs.h>

#include <Velmor/Math/VelmorMath.h>
#include <Velmor/Utilities/Assert.h>

#include <algorithm>

using namespace Velmor;

std::size_t VerbIndex(int draw, std::size_t count)
{
  // Zero or one verb gives index 0, which also avoids dividing by count − 1 = 0.
  if (count < 2)
    return 0;
  // With three verbs the divisor is d = RandMax ÷ 2: draws below d give 0, draws below 2d give 1,
  // and only draws of 2d and above give 2.
  const std::size_t index =
      static_cast<unsigned>(draw) / (static_cast<unsigned>(Math::RandMax) / (count - 1));
  // Past about 180 verbs the highest draws would overshoot
  return std::min(index, count - 1);
}

const std::string& PickVerb(std::span<const std::string> verbs)
{
  Assert(!verbs.empty(), "No verbs to pick from.");
  return verbs[VerbIndex(Math::Rand(), verbs.size())];
}

const std::string& PickShotVerb()
{
  static const std::string verbs[] = {"shot", "popped", "put a hole in"};
  return PickVerb(verbs);
}

const std::string& PickLaserVerb()
{
  static const std::string verbs[] = {"Zapped", "Electricuted"};
  return PickVerb(verbs);
}
