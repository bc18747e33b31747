/*
 * Checks that window focus mutes and restores the audio manager's volume. An Application hosts a
 * window and an audio manager mixing to the loopback device; frames run until the window has
 * settled, then focus events are pushed and each is followed by a frame, so the manager has
 * handled it before the volume is read.
 */
#include "AudioTestSupport.h"

#include <Velmor/Application/Application.h>
#include <Velmor/Systems/Window/WindowManager.h>

#include <chrono>

using namespace Velmor;
using namespace AudioTest;

namespace
{
using AudioWindowTest = AudioFolder;
}

TEST_F(AudioWindowTest, TheWindowsFocusEventsMuteAndRestore)
{
  Application app(0, nullptr);
  WindowManager* window = app.AddSystem<WindowManager>("AudioWindowTests", 320, 240, 0u, 0, 0);
  AudioManager* audio = app.AddSystem<AudioManager>("GUIDs.txt", Loopback());
  // Let the window appear and its own first focus events go by
  const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (std::chrono::steady_clock::now() < settle)
    app.RunFrame();
  audio->SetVolume(0.6f);

  // Addressed to the test window's own ID, so the event reaches this window's handling.
  const auto focus = [&](SDL_WindowEventID change)
  {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(change);
    event.window.windowID = SDL_GetWindowID(window->GetHandle());
    SDL_PushEvent(&event);
    app.RunFrame();
  };
  focus(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(audio->GetVolume(), 0.0f);
  focus(SDL_WINDOWEVENT_FOCUS_GAINED);
  // Gaining focus brings back the 0.6 held before the loss, not full volume.
  EXPECT_EQ(audio->GetVolume(), 0.6f);
}
