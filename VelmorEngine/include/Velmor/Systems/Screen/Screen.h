#pragma once

// One entry of the screen stack: the main screen (a menu backdrop or a match) or an overlay. What
// the player sees of it is the page's business; the screen is its native side

#include <Velmor/Systems/Screen/Space.h>
#include <Velmor/Utilities/Json.h>

#include <string>

namespace Velmor
{
class ScreenManager;

class Screen
{
public:
  Screen(bool isOverlay, const std::string& name) : isOverlay_(isOverlay), space_(name) {}
  virtual ~Screen() = default;

  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  /// The screen becomes active; announces it to the page
  virtual void OnEntered(const Json& data) { space_.Entered(data); }
  /// Just before the manager deletes it
  virtual void OnRemoved() {}
  virtual void OnFocusChanged(bool focused) { (void)focused; }
  /// Each frame, for the top-most screen only
  virtual void OnTopUpdate() {}
  /// Each step of the frame's clock (a long frame has several)
  virtual void Update() {}
  /// Each frame, after its steps
  virtual void Draw() {}

  /// Tells the page the screen is leaving ("s-ext"); the page removes it when it is done
  void Exit() { space_.Exited(); }

  bool IsOverlay() const { return isOverlay_; }
  bool IsFocused() const { return focused_; }
  bool IsRemoved() const { return removed_; }
  int GetID() const { return id_; }
  Space& GetSpace() { return space_; }
  const Space& GetSpace() const { return space_; }

private:
  friend class ScreenManager;

  bool isOverlay_;
  bool focused_ = false;
  bool removed_ = false;
  int id_ = 0;
  Space space_;
};

/// A page-only overlay: its native side does nothing but exist
class OverlayScreen : public Screen
{
public:
  explicit OverlayScreen(const std::string& name) : Screen(true, name) {}
};
} // namespace Velmor
