#pragma once

// Ability types by name: each type gets one id (0 to 63), its mask and a factory. The game's types
// are listed in AbilityTypes.cpp: a listed name's place is its id, whether or not its type is built
// or registered yet, so ids never depend on what is registered first. A type not on the list takes
// the next id after it, in order of registration

#include <Velmor/Utilities/Assert.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class Ability;
class AbilityManager;

inline constexpr int MaxAbilityTypes = 64;

/// The game's ability type names, in id order
std::span<const std::string_view> AbilityTypeOrder();

template <typename T> struct AbilityTypeInfo
{
  static inline int id = -1;
  static inline std::uint64_t mask = 0;
};

class AbilityRegistrar
{
public:
  using Factory = Ability* (*)(AbilityManager*);

  /// Registers T under the name; registering T under it again does nothing. T under a second
  /// name, a name another type has, and a type when every id is taken are assertions that change
  /// nothing
  template <typename T> static void Register(const std::string& name)
  {
    const int id = add(name, &create<T>, AbilityTypeInfo<T>::id);
    AbilityTypeInfo<T>::id = id;
    AbilityTypeInfo<T>::mask = std::uint64_t{1} << id;
  }
  template <typename T> static bool IsRegistered() { return AbilityTypeInfo<T>::id >= 0; }

  /// A new ability of the named type for the manager; an unknown name is an assertion
  static Ability* Instantiate(const std::string& name, AbilityManager* manager);
  static bool IsRegistered(const std::string& name);
  /// Number of ids in use (the next id for a type off the list), listed names included
  static int GetTypeCount();

private:
  // The type's id: `id` when it is registered already (under that name), otherwise a new one
  static int add(const std::string& name, Factory factory, int id);

  template <typename T> static Ability* create(AbilityManager* manager) { return new T(manager); }
};

/// Registers the game's ability types and the conditions they read, once; called before the
/// first player gets abilities
void RegisterAbilityTypes();
