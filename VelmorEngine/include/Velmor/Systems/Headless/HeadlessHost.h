#pragma once

// The application's part for programs without a window: owns the core systems a simulation needs
// (timers, tweens, gamepads, keyboard, mouse, content, in the application's order) and steps them
// by a delta time the program chooses. Input holds what code sets (virtual gamepads, keys set by
// hand) and sound calls are accepted silently, since no backend is installed; textures are known by
// their image size alone unless a program installed a texture backend of its own

#include <Velmor/Systems/SystemContainer.h>

namespace Velmor
{
class HeadlessHost : public SystemContainer
{
public:
  HeadlessHost();
  /// Destroys the systems in the reverse of their creation
  ~HeadlessHost() override;
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  /// One frame of `deltaTime` seconds, stepped as the application steps its frames (SplitFrame)
  void Step(float deltaTime);

private:
  bool ownsTextureBackend_ = false;
};
} // namespace Velmor
