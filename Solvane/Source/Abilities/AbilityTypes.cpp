/*
 * Holds the game's ability type names in id order. The first time RegisterAbilityTypes is called,
 * it registers every listed type and the conditions Shoot and Laser read.
 */
#include <Abilities/AbilityRegistrar.h>

#include <Abilities/Bomb/Bomb.h>
#include <Abilities/Control/Control.h>
#include <Abilities/Dash/Dash.h>
#include <Abilities/Laser/Laser.h>
#include <Abilities/Poison/Poison.h>
#include <Abilities/Scattershot/Scattershot.h>
#include <Abilities/Shield/Shield.h>
#include <Abilities/Shoot/Shoot.h>
#include <Abilities/Stab/Stab.h>
#include <Abilities/Synapsis/Synapsis.h>

#include <iterator>

namespace
{
// Position in this list = ability type id. Types not built yet keep their place
constexpr std::string_view Order[] = {
    "Bomb",        // 0
    "Control",     // 1
    "Dash",        // 2
    "Laser",       // 3
    "Poison",      // 4
    "Scattershot", // 5
    "Shield",      // 6
    "Shoot",       // 7
    "Stab",        // 8
    "Synapsis",    // 9
};
// Fewer than MaxAbilityTypes names are allowed, so at least one id stays free for a type
// registered off the list: 63 names would leave only id 63.
static_assert(std::size(Order) < MaxAbilityTypes);
} // namespace

std::span<const std::string_view> AbilityTypeOrder()
{
  return Order;
}

void RegisterAbilityTypes()
{
  // A function-local static is initialised only once, even with concurrent callers, so later calls
  // return without registering anything again.
  static const bool registered = []
  {
    AbilityRegistrar::Register<Bomb>("Bomb");
    AbilityRegistrar::Register<Control>("Control");
    AbilityRegistrar::Register<Dash>("Dash");
    AbilityRegistrar::Register<Laser>("Laser");
    AbilityRegistrar::Register<Poison>("Poison");
    AbilityRegistrar::Register<Scattershot>("Scattershot");
    AbilityRegistrar::Register<Shield>("Shield");
    AbilityRegistrar::Register<Shoot>("Shoot");
    AbilityRegistrar::Register<Stab>("Stab");
    AbilityRegistrar::Register<Synapsis>("Synapsis");
    Shoot::RegisterConditions();
    Laser::RegisterConditions();
    return true;
  }();
  (void)registered;
}
