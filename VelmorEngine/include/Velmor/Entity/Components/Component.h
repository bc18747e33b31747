#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace Velmor::ECS
{
class Entity;
class EntityManager;

/// Registered id of a component type (0 to 63)
using ComponentTypeID = std::uint8_t;
/// Id of a type that has not been registered
inline constexpr ComponentTypeID InvalidComponentType = 0xFF;
inline constexpr int MaxComponentTypes = 64;

/// Base of every component. A concrete type passes its registered id to this constructor:
///   Health() : Component(ComponentRegistrar::ID<Health>()) {}
/// The entity manager owns attached components; copies come from the registrar's copier
class Component
{
public:
  virtual ~Component() = default;
  /// Called once the component is attached and its entity is set up
  virtual void OnInitialize() {}

  ComponentTypeID GetTypeID() const { return typeId_; }
  std::uint64_t GetTypeMask() const { return typeMask_; }
  /// Larger for components attached later
  std::uint32_t GetSerial() const { return serial_; }
  /// The owning entity, null until attached
  Entity* GetEntity() const { return entity_; }

  // Components come from pools of equal-sized blocks, so the components a system walks lie close
  // together instead of scattered over the heap. Main thread only, like the rest of the framework
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;
  static void* operator new(std::size_t size, std::align_val_t alignment)
  {
    return ::operator new(size, alignment);
  }
  static void operator delete(void* block, std::size_t, std::align_val_t alignment) noexcept
  {
    // The unsized form: sized deallocation is not on by default with every compiler
    ::operator delete(block, alignment);
  }
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}

protected:
  explicit Component(ComponentTypeID typeId)
      : typeId_(typeId), typeMask_(typeId < MaxComponentTypes ? std::uint64_t{1} << typeId : 0)
  {
  }
  Component(const Component&) = default;
  Component& operator=(const Component&) = default;

private:
  friend class EntityManager;

  ComponentTypeID typeId_;
  std::uint32_t serial_ = 0;
  Entity* entity_ = nullptr;
  std::uint64_t typeMask_;
};
} // namespace Velmor::ECS
