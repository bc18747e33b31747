#pragma once

#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/Systems/EntitySystem.h>

#include <cstdint>

namespace Velmor::ECS
{
class Entity;
}

/// The in-game mouse cursor: an entity (tagged "MouseCursor", else made from that template and
/// given the tag) that follows the mouse, shown while the match has the focus and the match wants it
class MouseCursorSystem : public Velmor::ECS::EntitySystem
{
public:
  explicit MouseCursorSystem(Velmor::ECS::World* world);

  void OnInitialize() override;
  void OnRemove() override;

  /// Kept for the times the match has the focus; applied now if there is a cursor
  void SetVisible(bool visible);
  bool IsVisible() const { return visible_; }
  /// The cursor entity, or null when there is none (any more)
  Velmor::ECS::Entity* GetCursor() const;

private:
  void onWorldLoaded(void* sender, Velmor::EventArgs* args);
  void onFocusChanged(void* sender, Velmor::ECS::FocusChangedArgs* args);
  void onUpdate(void* sender, Velmor::EventArgs* args);
  void showCursor(bool shown);

  bool visible_ = true;
  // Kept by unique id: an entity's record is recycled once it is deleted
  std::uint32_t cursorId_ = 0;
  bool hasCursor_ = false;
};
