#pragma once

// Ability types by name: each gets an id (0 to 63) in order of registration and a factory. The
// game registers its types at start-up in one list (AbilityTypes.cpp), so ids do not depend on
// the order in which files are initialised

#include <Velmor/Utilities/Assert.h>

#include <cstdint>
#include <map>
#include <string>

class Ability;
class AbilityManager;

inline constexpr int MaxAbilityTypes = 64;

template <typename T> struct AbilityTypeInfo
{
  static inline int id = -1;
  static inline std::uint64_t mask = 0;
};

class AbilityRegistrar
{
public:
  using Factory = Ability* (*)(AbilityManager*);

  /// Registers T under the name; registering T again does nothing. A 65th type is an assertion
  template <typename T> static void Register(const std::string& name)
  {
    if (AbilityTypeInfo<T>::id >= 0)
      return;
    AbilityTypeInfo<T>::id = add(name, [](AbilityManager* manager) -> Ability* { return new T(manager); });
    AbilityTypeInfo<T>::mask = std::uint64_t{1} << AbilityTypeInfo<T>::id;
  }
  template <typename T> static bool IsRegistered() { return AbilityTypeInfo<T>::id >= 0; }

  /// A new ability of the named type for the manager; an unknown name is an assertion
  static Ability* Instantiate(const std::string& name, AbilityManager* manager);
  static bool IsRegistered(const std::string& name);
  static int GetTypeCount();

private:
  static int add(const std::string& name, Factory factory);
};

/// Registers the game's ability types and the conditions they read, once; called before the
/// first player gets abilities
void RegisterAbilityTypes();
