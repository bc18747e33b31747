#pragma once

#include <Abilities/Ability.h>

/// An ability type with no behaviour: a player given it simply has it. It listens to no input and
/// keeps nothing that anything reads
class Stab : public Ability
{
public:
  explicit Stab(AbilityManager* manager);

  /// Not even the input subscriptions every other ability makes
  void OnAdded() override {}
  void OnRemoved() override {}
};
