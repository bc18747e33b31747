#pragma once

#include <Velmor/Entity/Components/ComponentRegistrar.h>

#include <cstdint>

/// Keeps the nearest living player within range as a bot's target (AITargetFinderSystem).
/// Registered as "AITargetFinder"; configured in code, with no members in files
class AITargetFinder : public Velmor::ECS::Component
{
public:
  static constexpr std::int32_t NoTarget = -1;

  /// Range 40 (the registrar's default)
  AITargetFinder();
  explicit AITargetFinder(float range);

  /// The target entity, or null
  Velmor::ECS::Entity* GetTarget() const;
  /// The target's unique id, or NoTarget
  std::int32_t GetTargetID() const { return target_; }
  float GetRangeSquared() const { return rangeSquared_; }

  static const Velmor::ECS::ComponentRegistration<AITargetFinder> registration;

private:
  friend class AITargetFinderSystem;

  std::int32_t target_ = NoTarget;
  float rangeSquared_ = 1600.0f;
};
