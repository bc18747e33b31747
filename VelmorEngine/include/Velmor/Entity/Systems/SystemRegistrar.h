#pragma once

// Entity system types are registered by name during static initialisation (at most 64). Ids are
// given all at once at first use, in order of name, so they never depend on the order the linker
// happens to initialise files in (the id breaks ties between systems of equal priority). Systems
// registered with auto-add are created in every world; the others when a world file or game code
// asks for them (SystemManager::AddSystem). One statement in the system's .cpp:
//
//   VELMOR_REGISTER_SYSTEM(RenderSystem, true);
//
// A system type has a constructor taking the world, and passes its priority to EntitySystem:
//   explicit RenderSystem(World* world) : EntitySystem(world, -1000) {}
// As with components, the registration must sit in a .cpp that is linked.

#include <Velmor/Utilities/Assert.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace Velmor::ECS
{
class EntitySystem;
class World;

using SystemTypeID = std::uint64_t;
inline constexpr SystemTypeID InvalidSystemType = ~SystemTypeID{0};
inline constexpr int MaxSystemTypes = 64;

/// Class-wide id and mask of T; constant-initialised, so they read "unregistered" until Register
template <typename T> struct SystemTypeInfo
{
  static inline SystemTypeID id = InvalidSystemType;
  static inline std::uint64_t mask = 0;
};

class SystemRegistrar
{
public:
  using Factory = EntitySystem* (*)(World*);

  /// Records T under `name`; registering T again does nothing. Once ids are given, a late type
  /// takes the next one. A 65th type is an assertion, and so is a second type under a name
  /// already taken
  template <typename T> static void Register(const std::string& name, bool autoAdd)
  {
    static_assert(std::is_base_of_v<EntitySystem, T>, "system types derive from EntitySystem");
    add(name, autoAdd, &create<T>, &SystemTypeInfo<T>::id, &SystemTypeInfo<T>::mask);
  }

  /// The id registered under the name; an unknown name is an assertion "Unknown system type '%s'."
  static SystemTypeID GetID(const std::string& name);
  /// T's id; an unregistered T is an assertion
  template <typename T> static SystemTypeID ID()
  {
    if (SystemTypeInfo<T>::id == InvalidSystemType)
      assignIds();
    Assert(SystemTypeInfo<T>::id != InvalidSystemType, "Unknown system type '%s'.", typeid(T).name());
    return SystemTypeInfo<T>::id;
  }

  static const std::string& GetName(SystemTypeID id);
  static bool IsAutoAdd(SystemTypeID id);
  /// A new system of the type for the world (not yet initialised)
  static EntitySystem* Create(SystemTypeID id, World* world);
  /// Number of registered types (the next id)
  static SystemTypeID GetTypeCount();

private:
  static void add(const std::string& name, bool autoAdd, Factory factory, SystemTypeID* id,
                  std::uint64_t* mask);
  static void assignIds();

  template <typename T> static EntitySystem* create(World* world) { return new T(world); }
};

/// Registers T at construction
template <typename T> struct SystemRegistration
{
  SystemRegistration(const std::string& name, bool autoAdd) { SystemRegistrar::Register<T>(name, autoAdd); }
};
} // namespace Velmor::ECS

#define VELMOR_ECS_SYSTEM_CONCAT_(a, b) a##b
#define VELMOR_ECS_SYSTEM_CONCAT(a, b) VELMOR_ECS_SYSTEM_CONCAT_(a, b)

/// Registers the system type under its own name at static initialisation
#define VELMOR_REGISTER_SYSTEM(Type, autoAdd)                                                                \
  [[maybe_unused]] static const ::Velmor::ECS::SystemRegistration<Type> VELMOR_ECS_SYSTEM_CONCAT(            \
      velmorSystemRegistration_, __LINE__)(#Type, autoAdd)
