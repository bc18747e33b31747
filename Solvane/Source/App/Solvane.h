#pragma once

#include <Velmor/Application/Application.h>

#include <memory>

class DebugKeys;

namespace Velmor
{
struct EventArgs;
struct WindowResizeArgs;
} // namespace Velmor

/// The game: creates the core systems, sets up OpenGL, goes full screen and opens the title
/// screen once the interface page is ready
class Solvane : public Velmor::Application
{
public:
  Solvane(int argc, char** argv);
  ~Solvane() override;

private:
  void onWindowResize(void* sender, Velmor::WindowResizeArgs* args);
  void onUIReady(void* sender, Velmor::EventArgs* args);

  std::unique_ptr<DebugKeys> debugKeys_;
};
