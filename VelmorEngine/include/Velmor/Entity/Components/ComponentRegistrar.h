#pragma once

// Component types are registered by name during static initialisation; the order in which the
// registrations run gives the ids (0 to 63), and the ids give the activation order of an entity's
// components. Registering a type with its reflected members is one statement in the type's .cpp:
//
//   VELMOR_REGISTER_COMPONENT(Renderable)
//       .Member("layer", &Renderable::layer)                      // JsonSerializer<int>
//       .Member("texture", &Renderable::texture, saveTexture, loadTexture)
//       .Property("density", getDensity, setDensity);             // through the component
//
// Put it in a .cpp that is linked whenever the type is used (the one with the type's methods): an
// object file of a static library that nothing references is left out, registration and all.
// Members that are private are registered from a static member of the type instead, e.g.
//   const ComponentRegistration<Zone> Zone::registration = ComponentRegistration<Zone>("Zone").Member(...);
// A type may be registered from several places: the first registration that runs counts. To fix
// the ids of a whole program, register its types in one list in one file, in the wanted order.

#include <Velmor/Entity/Components/Component.h>
#include <Velmor/Utilities/Assert.h>
#include <Velmor/Utilities/Json.h>
#include <Velmor/Utilities/JsonSerializer.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>

namespace Velmor::ECS
{
/// One reflected member of a component type: where it lives and its JSON form
struct ComponentMember
{
  /// Given a component of the type, the address of the member
  std::function<void*(Component*)> accessor;
  std::function<Json(const void*)> serializer;
  std::function<void(const Json&, void*)> deserializer;

  Json Serialize(Component& component) const { return serializer(accessor(&component)); }
  void Deserialize(const Json& json, Component& component) const { deserializer(json, accessor(&component)); }
};

/// What the registrar knows about one type id
struct ComponentType
{
  std::string name;
  std::uint64_t mask = 0;
  std::map<std::string, ComponentMember> members;

  /// The member of that name, or null
  const ComponentMember* FindMember(const std::string& member) const
  {
    auto found = members.find(member);
    return found == members.end() ? nullptr : &found->second;
  }
};

/// Class-wide id and mask of T; constant-initialised, so they read "unregistered" until Register
template <typename T> struct ComponentTypeInfo
{
  static inline ComponentTypeID id = InvalidComponentType;
  static inline std::uint64_t mask = 0;
};

class ComponentRegistrar
{
public:
  using Factory = Component* (*)();
  using Copier = Component* (*)(const Component&);

  /// Gives T the next id under `name`; registering T again does nothing. A 65th type is an
  /// assertion, and so is a second type under a name already taken
  template <typename T> static void Register(const std::string& name)
  {
    static_assert(std::is_base_of_v<Component, T>, "component types derive from Component");
    static_assert(std::is_default_constructible_v<T>, "component types need a default constructor");
    static_assert(std::is_copy_constructible_v<T>, "component types need a copy constructor");
    if (ComponentTypeInfo<T>::id != InvalidComponentType)
      return;
    const ComponentTypeID id = add(name, &create<T>, &copy<T>);
    ComponentTypeInfo<T>::id = id;
    ComponentTypeInfo<T>::mask = std::uint64_t{1} << id;
  }

  /// Adds a reflected member to a registered type
  template <typename T>
  static void RegisterMember(const std::string& member, std::function<void*(Component*)> accessor,
                             std::function<Json(const void*)> serializer,
                             std::function<void(const Json&, void*)> deserializer)
  {
    addMember(ComponentTypeInfo<T>::id, member,
              ComponentMember{std::move(accessor), std::move(serializer), std::move(deserializer)});
  }

  /// T's id; an unregistered T is an assertion
  template <typename T> static ComponentTypeID ID()
  {
    Assert(ComponentTypeInfo<T>::id != InvalidComponentType, "Component type not registered.");
    return ComponentTypeInfo<T>::id;
  }
  /// T's mask (1 << id); an unregistered T is an assertion
  template <typename T> static std::uint64_t Mask()
  {
    Assert(ComponentTypeInfo<T>::id != InvalidComponentType, "Component type not registered.");
    return ComponentTypeInfo<T>::mask;
  }
  template <typename T> static bool IsRegistered()
  {
    return ComponentTypeInfo<T>::id != InvalidComponentType;
  }

  /// Name, mask and members of a registered id; any other id is an assertion
  static const ComponentType& Reflect(ComponentTypeID id);
  /// A new default component of that type (the caller owns it), or null for an unknown name
  static Component* Instantiate(const std::string& name);
  /// A new component of the same type with the same values (the caller owns it), or null when
  /// the type is not registered
  static Component* Copy(const Component& component);
  /// Whether the name is registered; if so its mask
  static bool GetMask(const std::string& name, std::uint64_t& mask);
  /// Whether the name is registered; if so its id
  static bool GetID(const std::string& name, ComponentTypeID& id);
  /// Number of registered types (the next id)
  static int GetTypeCount();

private:
  static ComponentTypeID add(const std::string& name, Factory factory, Copier copier);
  static void addMember(ComponentTypeID id, const std::string& member, ComponentMember reflected);

  template <typename T> static Component* create() { return new T(); }
  template <typename T> static Component* copy(const Component& component)
  {
    return new T(static_cast<const T&>(component));
  }
};

/// Registers T at construction; Member and Property add reflected members and chain
template <typename T> class ComponentRegistration
{
public:
  explicit ComponentRegistration(const std::string& name) { ComponentRegistrar::Register<T>(name); }

  /// A data member in its JsonSerializer form
  template <typename M> ComponentRegistration& Member(const std::string& name, M T::*member)
  {
    return Member(
        name, member, [](const M& value) { return JsonSerializer<M>::Serialize(value); },
        [](const Json& json, M& out) { JsonSerializer<M>::Deserialize(json, out); });
  }

  /// A data member with its own pair: serialize(const M&) -> Json, deserialize(const Json&, M&)
  template <typename M, typename Serialize, typename Deserialize>
  ComponentRegistration& Member(const std::string& name, M T::*member, Serialize serialize,
                                Deserialize deserialize)
  {
    ComponentRegistrar::RegisterMember<T>(
        name, [member](Component* component) -> void* { return &(static_cast<T*>(component)->*member); },
        [serialize](const void* value) -> Json { return serialize(*static_cast<const M*>(value)); },
        [deserialize](const Json& json, void* value) { deserialize(json, *static_cast<M*>(value)); });
    return *this;
  }

  /// A value read and written through the component itself (setters, derived values):
  /// serialize(const T&) -> Json, deserialize(const Json&, T&)
  template <typename Serialize, typename Deserialize>
  ComponentRegistration& Property(const std::string& name, Serialize serialize, Deserialize deserialize)
  {
    ComponentRegistrar::RegisterMember<T>(
        name, [](Component* component) -> void* { return static_cast<T*>(component); },
        [serialize](const void* value) -> Json { return serialize(*static_cast<const T*>(value)); },
        [deserialize](const Json& json, void* value) { deserialize(json, *static_cast<T*>(value)); });
    return *this;
  }
};
} // namespace Velmor::ECS

#define VELMOR_ECS_CONCAT_(a, b) a##b
#define VELMOR_ECS_CONCAT(a, b) VELMOR_ECS_CONCAT_(a, b)

/// Registers the component type under its own name at static initialisation; chain .Member(...)
#define VELMOR_REGISTER_COMPONENT(Type)                                                                      \
  [[maybe_unused]] static const auto VELMOR_ECS_CONCAT(velmorComponentRegistration_, __LINE__) =             \
      ::Velmor::ECS::ComponentRegistration<Type>(#Type)
