#pragma once

#include <Velmor/Utilities/Application.h>

namespace Velmor
{
struct WindowResizeArgs;
}

/// The game: creates the core systems, sets up OpenGL and goes full screen
class Solvane : public Velmor::Application
{
public:
  Solvane(int argc, char** argv);
  ~Solvane() override;

private:
  void onWindowResize(void* sender, Velmor::WindowResizeArgs* args);
};
