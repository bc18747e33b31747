/*
 * Keeps one cursor entity following the mouse in world space, and shows or hides it as the window
 * gains or loses focus. OnInitialize hooks the world-loaded, focus-changed and update events, and
 * runs the load handler at once if the world is already loaded. The load handler finds or makes
 * the cursor and remembers its unique id, which every later step looks up again. visible_ holds
 * the match's wish, applied whenever the match has the focus.
 */
#include <Arena/MouseCursorSystem.h>

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Systems/Input/MouseManager.h>

using namespace Velmor;
using namespace Velmor::ECS;

VELMOR_REGISTER_SYSTEM(MouseCursorSystem, true);

MouseCursorSystem::MouseCursorSystem(World* world) : EntitySystem(world, 0) {}

void MouseCursorSystem::OnInitialize()
{
  SystemManager* systems = world_->GetSystemManager();
  systems->Connect(SM_WORLD_LOADED, this, &MouseCursorSystem::onWorldLoaded);
  systems->Connect(SM_FOCUS_CHANGED, this, &MouseCursorSystem::onFocusChanged);
  systems->Connect(SM_UPDATE, this, &MouseCursorSystem::onUpdate);
  if (world_->IsLoaded())
    onWorldLoaded(nullptr, nullptr);
}

void MouseCursorSystem::OnRemove()
{
  SystemManager* systems = world_->GetSystemManager();
  systems->Disconnect(SM_WORLD_LOADED, this, &MouseCursorSystem::onWorldLoaded);
  systems->Disconnect(SM_FOCUS_CHANGED, this, &MouseCursorSystem::onFocusChanged);
  systems->Disconnect(SM_UPDATE, this, &MouseCursorSystem::onUpdate);
}

void MouseCursorSystem::SetVisible(bool visible)
{
  visible_ = visible;
  // visible_ is kept even when there is no cursor yet, so a later gain of focus still applies it.
  showCursor(visible);
}

void MouseCursorSystem::onWorldLoaded(void*, EventArgs*)
{
  Entity* cursor = world_->GetEntityByTag("MouseCursor");
  if (!cursor)
  {
    cursor = world_->CreateEntity("MouseCursor");
    // Tagged like a world file's cursor, so Control, which cannot know this system, finds it
    cursor->SetTag("MouseCursor");
  }
  cursorId_ = cursor->GetUniqueID();
  hasCursor_ = true;
}

Entity* MouseCursorSystem::GetCursor() const
{
  // hasCursor_ tells the id 0 held before any load apart from a real id; a deleted cursor comes
  // back null from the lookup.
  return hasCursor_ ? world_->GetEntityUnique(cursorId_) : nullptr;
}

void MouseCursorSystem::onFocusChanged(void*, FocusChangedArgs* args)
{
  if (args->focused)
  {
    // Relative mode is only turned on here; losing the focus leaves the mode as it is.
    if (MouseManager::Instance)
      MouseManager::Instance->SetRelativeMode(true);
    showCursor(visible_);
  }
  else
    // Under an overlay the page has the mouse; the wish stays for the return
    showCursor(false);
}

void MouseCursorSystem::onUpdate(void*, EventArgs*)
{
  Entity* cursor = GetCursor();
  if (!cursor || !MouseManager::Instance)
    return;
  const Vector2 world = world_->GetCamera().ScreenToWorld(MouseManager::Instance->GetPosition());
  Transform* transform = cursor->GetTransform();
  Vector3 position(world.x, world.y, 1.0f);
  // Divided by the parent's world scale, so the cursor sits at the mouse's world position whatever
  // its parent's scale.
  if (Transform* parent = transform->GetParent())
  {
    const Vector3& scale = parent->GetWorldScale();
    position = Vector3(world.x / scale.x, world.y / scale.y, 1.0f);
  }
  transform->position = position;
  transform->UpdatePosition();
}

void MouseCursorSystem::showCursor(bool shown)
{
  Entity* cursor = GetCursor();
  if (!cursor)
    return;
  if (Renderable* renderable = cursor->GetComponent<Renderable>())
    renderable->SetVisible(shown);
}
