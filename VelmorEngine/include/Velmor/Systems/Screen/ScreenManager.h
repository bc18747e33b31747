#pragma once

// The stack of screens: one main screen and any number of overlays above it. The page runs the
// transitions: the game announces that a screen is leaving and the page removes it when its own
// animation has finished

#include <Velmor/Systems/Screen/Screen.h>
#include <Velmor/Systems/System.h>
#include <Velmor/Utilities/Json.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Velmor
{
class ScreenManager : public System
{
public:
  using Factory = std::function<std::unique_ptr<Screen>()>;

  ScreenManager();
  /// The main screen, then the pending one, then the overlays from the top down
  ~ScreenManager() override;

  ScreenManager(const ScreenManager&) = delete;
  ScreenManager& operator=(const ScreenManager&) = delete;

  void RegisterFactory(const std::string& name, Factory factory);
  /// A new screen from the factory of that name; an unknown name is an assertion
  std::unique_ptr<Screen> Create(const std::string& name);

  /// Enters the screen at once when there is no main screen; otherwise it waits (pending) until the
  /// page removes the current main screen, which is told to leave
  void SetScreen(std::unique_ptr<Screen> screen, const Json& data);
  /// Pushes a page-only overlay and gives it the focus
  void AddOverlay(const std::string& name, const Json& data);
  /// Marks the screen for removal at the next update; unknown ids are ignored
  void RemoveScreen(int id);
  /// Tells the page the main screen is leaving
  void ExitCurrent();
  /// Dispatches the message on the space of the screen with that id, if any
  void MessageScreen(int id, const std::string& name, const Json& data);
  /// The top overlay's id, else the main screen's, else 0 (also the first screen's id)
  int GetFocused() const;

  /// Each step of the frame: the screens' updates (a match's world steps here), overlays top down,
  /// then the main screen
  void OnStep() override;
  /// Each frame: the top screen's frame update, the drawing, then the removals the page asked for
  void OnUpdate() override;

  /// Announces every live screen to the page again ("s-ent" with the data it entered with): the
  /// main screen, then the overlays from the bottom up. For a page that had to be loaded again
  void AnnounceScreens();

  Screen* GetMainScreen() const { return main_.get(); }
  Screen* GetPendingScreen() const { return pending_.get(); }
  /// Bottom first
  std::vector<Screen*> GetOverlays() const;
  /// The live screen with that id, or null
  Screen* GetScreen(int id) const;

  static ScreenManager* Instance;

private:
  void assignID(Screen& screen);

  int nextID_ = 0;
  std::unique_ptr<Screen> main_;
  std::unique_ptr<Screen> pending_;
  Json pendingData_ = Json::object{};
  std::vector<std::unique_ptr<Screen>> overlays_;
  std::vector<Screen*> removals_;
  std::unordered_map<int, Screen*> screens_;
  std::map<std::string, Factory> factories_;
};
} // namespace Velmor
