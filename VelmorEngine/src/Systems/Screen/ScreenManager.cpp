/*
 * Holds one main screen, at most one pending replacement, and a stack of overlays, and gives every
 * screen an id kept in a map of non-owning pointers. Removal is deferred: RemoveScreen only marks
 * a screen and queues overlays, and OnUpdate destroys them after drawing. OnUpdate then gives
 * focus to the new top screen and swaps a removed main screen for the pending one. OnStep runs
 * updates from the top overlay down to the main screen.
 */
#include <Velmor/Systems/Screen/ScreenManager.h>

#include <Velmor/Utilities/Assert.h>

#include <algorithm>

namespace Velmor
{
ScreenManager* ScreenManager::Instance = nullptr;

ScreenManager::ScreenManager()
{
  Instance = this;
}

ScreenManager::~ScreenManager()
{
  if (main_)
  {
    // The pending screen was never entered, so it is dropped without OnRemoved. Overlays are
    // removed from the top down.
    main_->OnRemoved();
    main_.reset();
  }
  pending_.reset();
  while (!overlays_.empty())
  {
    overlays_.back()->OnRemoved();
    overlays_.pop_back();
  }
  if (Instance == this)
    Instance = nullptr;
}

void ScreenManager::RegisterFactory(const std::string& name, Factory factory)
{
  factories_[name] = std::move(factory);
}

std::unique_ptr<Screen> ScreenManager::Create(const std::string& name)
{
  auto found = factories_.find(name);
  // After the assert, the factory is called and its screen returned, which may be null if the
  // factory returns none.
  Assert(found != factories_.end(), "Unregistered screen factory \"%s\".", name);
  return found->second();
}

void ScreenManager::assignID(Screen& screen)
{
  screen.id_ = nextID_++;
  screen.space_.SetOwner(screen.id_);
  // The map holds raw pointers; main_, pending_ and overlays_ keep ownership.
  screens_[screen.id_] = &screen;
}

void ScreenManager::SetScreen(std::unique_ptr<Screen> screen, const Json& data)
{
  Assert(screen != nullptr && !screen->IsOverlay(), "Set screen must not be an overlay.");
  assignID(*screen);

  if (!main_)
  {
    // A new main screen is focused only when no overlay sits above it.
    screen->focused_ = overlays_.empty();
    main_ = std::move(screen);
    main_->OnEntered(data);
    return;
  }

  // A screen still waiting is replaced without ever having been entered
  if (pending_)
    screens_.erase(pending_->id_);
  // The swap happens in OnUpdate, once the main screen is marked removed.
  pending_ = std::move(screen);
  pendingData_ = data;
  main_->Exit();
}

void ScreenManager::AddOverlay(const std::string& name, const Json& data)
{
  auto overlay = std::make_unique<OverlayScreen>(name);
  assignID(*overlay);

  // Both the main screen and the old top overlay give up focus, so only the new overlay holds it.
  if (main_ && main_->focused_)
  {
    main_->focused_ = false;
    main_->OnFocusChanged(false);
  }
  if (!overlays_.empty() && overlays_.back()->focused_)
  {
    overlays_.back()->focused_ = false;
    overlays_.back()->OnFocusChanged(false);
  }

  overlays_.push_back(std::move(overlay));
  Screen& top = *overlays_.back();
  top.focused_ = true;
  top.OnEntered(data);
}

void ScreenManager::RemoveScreen(int id)
{
  auto found = screens_.find(id);
  if (found == screens_.end())
    return;
  Screen* screen = found->second;
  // Erased first, so GetScreen and MessageScreen stop finding the screen at once, even before it
  // is destroyed.
  screens_.erase(found);
  // Removing the same screen twice does nothing the second time.
  if (screen->removed_)
    return;
  screen->removed_ = true;
  screen->focused_ = false;
  // Only overlays are queued; a removed main screen is found through its flag in OnUpdate.
  if (screen->isOverlay_)
    removals_.push_back(screen);
  // A pending screen was never entered, so it is freed here without OnRemoved.
  if (screen == pending_.get())
    pending_.reset();
}

void ScreenManager::ExitCurrent()
{
  if (main_)
    main_->Exit();
}

void ScreenManager::MessageScreen(int id, const std::string& name, const Json& data)
{
  auto found = screens_.find(id);
  if (found == screens_.end())
    return;
  SpaceMessageArgs args;
  args.name = name;
  args.data = data;
  found->second->space_.Dispatch(name, &args);
}

int ScreenManager::GetFocused() const
{
  if (!overlays_.empty())
    return overlays_.back()->id_;
  if (main_)
    return main_->id_;
  return 0;
}

void ScreenManager::OnStep()
{
  // By index: a screen's update may push an overlay
  for (std::size_t i = overlays_.size(); i-- > 0;)
    if (i < overlays_.size() && !overlays_[i]->removed_)
      overlays_[i]->Update();

  if (main_ && !main_->removed_)
    main_->Update();
}

void ScreenManager::OnUpdate()
{
  // Only the topmost overlay gets OnTopUpdate; the main screen gets it only when no overlay is
  // shown.
  if (!overlays_.empty() && !overlays_.back()->removed_)
    overlays_.back()->OnTopUpdate();

  if (main_ && !main_->removed_)
  {
    if (overlays_.empty())
      main_->OnTopUpdate();
    main_->Draw();
  }

  // Overlays draw from the bottom up, after the main screen, so higher ones appear on top.
  for (std::size_t i = 0; i < overlays_.size(); ++i)
    overlays_[i]->Draw();

  const bool removedAny = !removals_.empty();
  for (std::size_t i = removals_.size(); i-- > 0;)
  {
    Screen* screen = removals_[i];
    auto found =
        std::find_if(overlays_.begin(), overlays_.end(),
                     [screen](const std::unique_ptr<Screen>& overlay) { return overlay.get() == screen; });
    Assert(found != overlays_.end(), "Overlay in removal queue doesn't exist.\nspace: %s",
           screen->space_.GetName());
    // Each queued overlay gets OnRemoved before it is destroyed.
    screen->OnRemoved();
    overlays_.erase(found);
  }

  if (removedAny)
  {
    // Focus returns to the main screen or to the new top overlay only after something was removed,
    // and only if it lacks focus.
    if (overlays_.empty())
    {
      if (main_ && !main_->focused_)
      {
        main_->focused_ = true;
        main_->OnFocusChanged(true);
      }
    }
    else
    {
      Screen& top = *overlays_.back();
      if (!top.removed_ && !top.focused_)
      {
        top.focused_ = true;
        top.OnFocusChanged(true);
      }
    }
    removals_.clear();
  }

  if (main_ && main_->removed_)
  {
    main_->OnRemoved();
    main_ = std::move(pending_);
    if (main_)
    {
      main_->focused_ = overlays_.empty();
      // The data is moved out and reset before OnEntered, so a SetScreen called from inside it
      // keeps its own pending data.
      Json data = pendingData_;
      pendingData_ = Json::object{};
      main_->OnEntered(data);
    }
  }
}

void ScreenManager::AnnounceScreens()
{
  // Screens already entered are told again with their stored data; removed ones are skipped.
  if (main_ && !main_->removed_ && main_->space_.HasEntered())
    main_->space_.Entered(main_->space_.GetData());
  for (const auto& overlay : overlays_)
    if (!overlay->removed_ && overlay->space_.HasEntered())
      overlay->space_.Entered(overlay->space_.GetData());
}

std::vector<Screen*> ScreenManager::GetOverlays() const
{
  std::vector<Screen*> overlays;
  // Raw pointers from the bottom up. Each stays valid until OnUpdate erases that overlay.
  for (const auto& overlay : overlays_)
    overlays.push_back(overlay.get());
  return overlays;
}

Screen* ScreenManager::GetScreen(int id) const
{
  auto found = screens_.find(id);
  return found == screens_.end() ? nullptr : found->second;
}
} // namespace Velmor
