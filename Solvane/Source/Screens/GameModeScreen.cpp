#include <Screens/GameModeScreen.h>

#include <Match/GameModeSystem.h>
#include <Match/PlayerSystem.h>

#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Input/MouseManager.h>
#include <Velmor/Systems/Screen/ScreenManager.h>
#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Systems/Utilities/TimerManager.h>

using namespace Velmor;

GameModeScreen::GameModeScreen() : GameplayScreen("game-play")
{
  if (GamepadManager::Instance)
    GamepadManager::Instance->Connect(GP_DISCONNECTED, this, &GameModeScreen::onGamepadDisconnected);
}

GameModeScreen::~GameModeScreen()
{
  if (GamepadManager::Instance)
    GamepadManager::Instance->Disconnect(GP_DISCONNECTED, this, &GameModeScreen::onGamepadDisconnected);
}

void GameModeScreen::OnEntered(const Json& data)
{
  GameplayScreen::OnEntered(data);
  if (MouseManager::Instance)
    MouseManager::Instance->SetRelativeMode(true);
  ECS::World& world = GetWorld();
  world.GetEntityManager()->SetTemplateFolder("Assets/Entities/");
  gameMode_ = world.GetSystemManager()->AddSystem<GameModeSystem>();
  gameMode_->SetEventSink(this);
  gameMode_->Configure(data);
  if (ScreenManager::Instance)
    ScreenManager::Instance->AddOverlay("countdown-overlay", data);
}

void GameModeScreen::OnRemoved()
{
  if (TimerManager::Instance)
    TimerManager::Instance->ClearGroup(TimerGroups::Gameplay);
}

void GameModeScreen::Message(const std::string& name, const Json& data)
{
  GetSpace().Message(name, data);
}

void GameModeScreen::OpenOverlay(const std::string& name, const Json& data)
{
  if (ScreenManager::Instance)
    ScreenManager::Instance->AddOverlay(name, data);
}

void GameModeScreen::Update()
{
  if (IsFocused())
    GameplayScreen::Update();
}

void GameModeScreen::onGamepadDisconnected(void*, GamepadConnectionArgs* args)
{
  PlayerSystem* players = GetWorld().GetSystemManager()->GetSystem<PlayerSystem>();
  if (!players || !ScreenManager::Instance)
    return;
  for (const auto& [id, record] : players->GetPlayers())
  {
    if (record.source == SOURCE_GAMEPAD && record.gamepadIndex == args->gamepad)
    {
      ScreenManager::Instance->AddOverlay("gamepad-disconnected",
                                          Json::object{{"index", static_cast<int>(args->gamepad)}});
      return;
    }
  }
}
