/*
 * Constructs a Stab with its own type id; the ability has no behaviour of its own.
 */
#include <Abilities/Stab/Stab.h>

Stab::Stab(AbilityManager* manager) : Ability(manager, AbilityTypeInfo<Stab>::id) {}
