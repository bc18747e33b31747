/*
 * Runs a match inside the screen's world: on entry it adds the game mode system, hands it the
 * screen's data and puts the countdown on top, and while anything covers the screen no update
 * reaches the world. The constructor subscribes to the gamepad manager and to the page's
 * "take-pad" and "ready" messages, and the destructor unsubscribes the same handlers. A pad that
 * goes is reported to PlayerSystem, whose answer decides whether the disconnect notice opens. A
 * real pad plugged in later reopens that notice for the first player still without one.
 */
#include <Screens/GameModeScreen.h>

#include <Match/GameModeSystem.h>
#include <Match/PlayerSystem.h>

#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Systems/Input/GamepadManager.h>
#include <Velmor/Systems/Input/MouseManager.h>
#include <Velmor/Systems/Screen/ScreenManager.h>
#include <Velmor/Systems/Screen/Space.h>
#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Systems/Utilities/TimerManager.h>

using namespace Velmor;

GameModeScreen::GameModeScreen() : GameplayScreen("game-play")
{
  if (GamepadManager::Instance)
  {
    GamepadManager::Instance->Connect(GP_DISCONNECTED, this, &GameModeScreen::onGamepadDisconnected);
    GamepadManager::Instance->Connect(GP_CONNECTED, this, &GameModeScreen::onGamepadConnected);
  }
  GetSpace().Connect(std::string("take-pad"), this, &GameModeScreen::onTakePad);
  GetSpace().Connect(std::string("ready"), this, &GameModeScreen::onPageMessage);
}

GameModeScreen::~GameModeScreen()
{
  if (GamepadManager::Instance)
  {
    GamepadManager::Instance->Disconnect(GP_DISCONNECTED, this, &GameModeScreen::onGamepadDisconnected);
    GamepadManager::Instance->Disconnect(GP_CONNECTED, this, &GameModeScreen::onGamepadConnected);
  }
  GetSpace().Disconnect(std::string("take-pad"), this, &GameModeScreen::onTakePad);
  GetSpace().Disconnect(std::string("ready"), this, &GameModeScreen::onPageMessage);
}

void GameModeScreen::OnEntered(const Json& data)
{
  GameplayScreen::OnEntered(data);
  if (MouseManager::Instance)
    MouseManager::Instance->SetRelativeMode(true);
  ECS::World& world = GetWorld();
  world.GetEntityManager()->SetTemplateFolder("Assets/Entities/");
  // AddSystem's pointer is kept in gameMode_, so GetGameMode and "ready" stay null and dropped
  // until this runs.
  gameMode_ = world.GetSystemManager()->AddSystem<GameModeSystem>();
  // The sink is set before Configure, so anything the configuration raises already reaches this
  // screen.
  gameMode_->SetEventSink(this);
  gameMode_->Configure(data);
  if (ScreenManager::Instance)
    ScreenManager::Instance->AddOverlay("countdown-overlay", data);
}

void GameModeScreen::OnRemoved()
{
  // Only the gameplay group is cleared, so timers of other groups outlive the match.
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
  // Skipping the base Update is what freezes the world while the countdown, pause menu or a notice
  // holds the focus.
  if (IsFocused())
    GameplayScreen::Update();
}

void GameModeScreen::onGamepadDisconnected(void*, GamepadConnectionArgs* args)
{
  PlayerSystem* players = GetWorld().GetSystemManager()->GetSystem<PlayerSystem>();
  // The notice opens only when LosePad reports that the pad belonged to a player.
  if (players && players->LosePad(args->gamepad))
    openPadNotice(args->gamepad);
}

void GameModeScreen::onGamepadConnected(void*, GamepadConnectionArgs* args)
{
  // Under an overlay (a notice already offering, the pause menu) the pad waits to be pressed there
  PlayerSystem* players = GetWorld().GetSystemManager()->GetSystem<PlayerSystem>();
  // Bots' virtual pads carry VirtualGamepadBit and never offer themselves, and a pad already
  // driving someone is ignored.
  if (!players || !IsFocused() || (args->gamepad & VirtualGamepadBit) || players->PadInUse(args->gamepad))
    return;
  const int waiting = players->FirstWithoutPad();
  // FirstWithoutPad gives -1 when everyone has a pad; the notice names the pad that player lost,
  // not the newly plugged one.
  if (waiting >= 0)
    openPadNotice(*players->LostPad(waiting));
}

void GameModeScreen::onTakePad(void*, SpaceMessageArgs* args)
{
  PlayerSystem* players = GetWorld().GetSystemManager()->GetSystem<PlayerSystem>();
  const Json& player = args->data["player"];
  const Json& pad = args->data["index"];
  // Non-numbers and negative indices are ignored; the index is cast to GamepadIndex, so a fraction
  // like 1.7 becomes 1.
  if (players && player.is_number() && pad.is_number() && pad.number_value() >= 0)
    players->HandPad(player.int_value(), static_cast<GamepadIndex>(pad.number_value()));
}

void GameModeScreen::onPageMessage(void*, SpaceMessageArgs* args)
{
  if (gameMode_)
    gameMode_->Receive(args->name, args->data);
}

void GameModeScreen::openPadNotice(GamepadIndex lostPad)
{
  if (ScreenManager::Instance)
    ScreenManager::Instance->AddOverlay("gamepad-disconnected",
                                        Json::object{{"index", static_cast<int>(lostPad)}});
}
