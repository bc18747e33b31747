#include <Abilities/AbilityRegistrar.h>

#include <Abilities/Control/Control.h>
#include <Abilities/Shoot/Shoot.h>

void RegisterAbilityTypes()
{
  static const bool registered = []
  {
    // In order of name; later abilities take their place in this list
    AbilityRegistrar::Register<Control>("Control");
    AbilityRegistrar::Register<Shoot>("Shoot");
    Shoot::RegisterConditions();
    return true;
  }();
  (void)registered;
}
