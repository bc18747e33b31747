#pragma once

#include <Abilities/Ability.h>
#include <Abilities/AbilityRegistrar.h>
#include <Players/Claims.h>
#include <Players/PlayerInformation.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmor::ECS
{
class Entity;
}

/// A player's abilities, at most one of each type, indexed by type id. Owns them: removing the
/// manager (with the player's entity) removes and deletes every ability, highest id first
class AbilityManager
{
public:
  AbilityManager();
  ~AbilityManager();
  AbilityManager(const AbilityManager&) = delete;
  AbilityManager& operator=(const AbilityManager&) = delete;

  void SetEntity(Velmor::ECS::Entity* entity) { entity_ = entity; }
  Velmor::ECS::Entity* GetEntity() const { return entity_; }

  /// Takes the ability and calls its OnAdded; a second ability of one type is an assertion
  void add(Ability* ability);

  template <typename T> T* Add()
  {
    Velmor::Assert(AbilityRegistrar::IsRegistered<T>(), "Ability type not registered.");
    std::unique_ptr<T> ability(new T(this));
    add(ability.get());
    return ability.release();
  }
  template <typename T> T* Get() const
  {
    if (!Has<T>())
      return nullptr;
    return static_cast<T*>(abilities_[AbilityTypeInfo<T>::id]);
  }
  template <typename T> bool Has() const
  {
    return AbilityTypeInfo<T>::id >= 0 && (types_ & AbilityTypeInfo<T>::mask) != 0;
  }

  /// Control and Shoot, then each named type with its mutations, in the choices' order
  void LoadAbilities(const AbilityChoices& abilities);
  /// Takes a claim of the cause on every ability the player has or gets
  void DisableAbilities(HoldCause cause) { disables_.Take(cause); }
  /// Gives back one claim of the cause; the abilities work again once no cause holds them (an
  /// ability may still be held on its own)
  void EnableAbilities(HoldCause cause) { disables_.Release(cause); }
  bool AreAbilitiesDisabled() const { return disables_.IsHeld(); }
  bool AreAbilitiesDisabledBy(HoldCause cause) const { return disables_.IsHeldBy(cause); }
  /// OnRemoved and delete for each ability, highest type id first
  void Clear();

  std::uint64_t GetTypes() const { return types_; }
  const std::vector<Ability*>& GetAbilities() const { return abilities_; }

private:
  std::uint64_t types_ = 0;
  Velmor::ECS::Entity* entity_ = nullptr;
  std::vector<Ability*> abilities_;
  Claims disables_;
};
