#pragma once

// Component types are registered by name during static initialisation; ids (0 to 63) are given
// when they are first needed, all at once, so they do not depend on the order in which files
// happen to be initialised. A program may list type names first (SetOrder, before anything uses
// an id): listed names take ids 0, 1, 2... in list order, and every other type follows in order of
// name. The ids give the activation order of an entity's components. Registering a type with its
// reflected members is one statement in the type's .cpp:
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
// A type may be registered from several places: the first registration that runs counts.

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
#include <vector>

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

/// Class-wide id and mask of T; constant-initialised, so they read "no id" until ids are given
/// (no component exists before that, so lookups by them rightly find nothing)
template <typename T> struct ComponentTypeInfo
{
  static inline ComponentTypeID id = InvalidComponentType;
  static inline std::uint64_t mask = 0;
  /// Position in the registrar's list of registered types; -1 until registered
  static inline int entry = -1;
};

class ComponentRegistrar
{
public:
  using Factory = Component* (*)();
  using Copier = Component* (*)(const Component&);

  /// Registers T under `name`; registering T again does nothing. T's id is given with the others
  /// at first use, or at once when ids have been given already. A second type under a name
  /// already taken, and a 65th type, are assertions
  template <typename T> static void Register(const std::string& name)
  {
    static_assert(std::is_base_of_v<Component, T>, "component types derive from Component");
    static_assert(std::is_default_constructible_v<T>, "component types need a default constructor");
    static_assert(std::is_copy_constructible_v<T>, "component types need a copy constructor");
    if (ComponentTypeInfo<T>::entry >= 0)
      return;
    ComponentTypeInfo<T>::entry =
        add(name, &create<T>, &copy<T>, &ComponentTypeInfo<T>::id, &ComponentTypeInfo<T>::mask);
  }

  /// Fixes the ids: the listed names take ids 0, 1, 2... in list order, whether or not a type of
  /// that name is registered yet (one registered later takes its listed id); other types follow
  /// in order of name. Call it before anything uses an id; afterwards it is an assertion
  static void SetOrder(const std::vector<std::string>& names);

  /// Adds a reflected member to a registered type
  template <typename T>
  static void RegisterMember(const std::string& member, std::function<void*(Component*)> accessor,
                             std::function<Json(const void*)> serializer,
                             std::function<void(const Json&, void*)> deserializer)
  {
    addMember(ComponentTypeInfo<T>::entry, member,
              ComponentMember{std::move(accessor), std::move(serializer), std::move(deserializer)});
  }

  /// T's id; an unregistered T is an assertion
  template <typename T> static ComponentTypeID ID()
  {
    if (ComponentTypeInfo<T>::id == InvalidComponentType)
      assign(ComponentTypeInfo<T>::entry);
    return ComponentTypeInfo<T>::id;
  }
  /// T's mask (1 << id); an unregistered T is an assertion
  template <typename T> static std::uint64_t Mask()
  {
    if (ComponentTypeInfo<T>::id == InvalidComponentType)
      assign(ComponentTypeInfo<T>::entry);
    return ComponentTypeInfo<T>::mask;
  }
  template <typename T> static bool IsRegistered() { return ComponentTypeInfo<T>::entry >= 0; }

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
  /// Number of ids in use (the next id), listed names without a type included
  static int GetTypeCount();

private:
  static int add(const std::string& name, Factory factory, Copier copier, ComponentTypeID* id,
                 std::uint64_t* mask);
  static void addMember(int entry, const std::string& member, ComponentMember reflected);
  // Gives the ids if that has not happened yet; asserts that the entry is registered
  static void assign(int entry);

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
