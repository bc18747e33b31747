/*
 * Owns a player's abilities in a vector indexed by type id, with a bitmask of the types present.
 * add stores an ability and calls its OnAdded; Clear tears them down in reverse id order.
 */
#include <Abilities/AbilityManager.h>

#include <Abilities/Control/Control.h>
#include <Abilities/Shoot/Shoot.h>

#include <memory>

AbilityManager::AbilityManager()
{
  RegisterAbilityTypes();
}

AbilityManager::~AbilityManager()
{
  Clear();
}

void AbilityManager::add(Ability* ability)
{
  Velmor::Assert((types_ & ability->GetTypeMask()) == 0, "Ability already exists.");
  const std::size_t id = static_cast<std::size_t>(ability->GetTypeID());
  // Grows with null slots, so ids may be sparse: id 5 in an empty vector resizes it to 6.
  if (abilities_.size() < id + 1)
    abilities_.resize(id + 1, nullptr);
  abilities_[id] = ability;
  types_ |= ability->GetTypeMask();
  ability->OnAdded();
}

void AbilityManager::LoadAbilities(const AbilityChoices& abilities)
{
  Add<Control>();
  Add<Shoot>();
  for (const auto& [name, mutations] : abilities)
  {
    // Held by unique_ptr until add has stored it, and only then released into abilities_.
    std::unique_ptr<Ability> ability(AbilityRegistrar::Instantiate(name, this));
    ability->SetMutations(mutations);
    add(ability.get());
    ability.release();
  }
}

void AbilityManager::Clear()
{
  for (std::size_t i = abilities_.size(); i-- > 0;)
  {
    Ability* ability = abilities_[i];
    if (!ability)
      continue;
    ability->OnRemoved();
    // The slot is nulled before the delete, so it never holds a freed pointer.
    abilities_[i] = nullptr;
    delete ability;
  }
  abilities_.clear();
  types_ = 0;
}
