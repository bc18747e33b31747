#pragma once

namespace Velmor::ECS
{
class Entity;

/// What a filter system does with its entities in each pass
class EntityProcessor
{
public:
  /// Before a pass
  virtual void Begin() {}
  virtual void Process(Entity* entity) = 0;
  /// After a pass
  virtual void End() {}
  virtual ~EntityProcessor() = default;
};
} // namespace Velmor::ECS
