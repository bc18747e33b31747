// Bots' minds in matches with real creatures, abilities and virtual gamepads: what each sensor
// reads, what the action steps do with the pad, and what each loadout brings

#include "GameTestSupport.h"

#include <AI/Bots/AIController.h>
#include <AI/Bots/AITargetFinder.h>
#include <AI/Bots/BotActions.h>
#include <AI/Bots/BotLoadouts.h>
#include <AI/Bots/BotSensors.h>
#include <AI/Planner/GOAPlanner.h>
#include <Abilities/AbilityManager.h>
#include <Abilities/Bomb/Bomb.h>
#include <Abilities/Laser/Laser.h>
#include <Abilities/PlayerComponent.h>
#include <Abilities/Shield/Shield.h>
#include <Combat/DamageInfo.h>
#include <Combat/HealthComponent.h>

#include <Velmor/Math/VelmorMath.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace GameTesting;

namespace
{
/// Every button event of one pad, in order
struct PadLog
{
  explicit PadLog(GamepadIndex pad) : pad(pad)
  {
    GamepadManager::Instance->Connect(GP_BUTTON_DOWN, this, &PadLog::onButton);
    GamepadManager::Instance->Connect(GP_BUTTON_UP, this, &PadLog::onButton);
  }
  // Unsubscribes on destruction, so a log must not outlive the GamepadManager it connected to.
  ~PadLog()
  {
    GamepadManager::Instance->Disconnect(GP_BUTTON_DOWN, this, &PadLog::onButton);
    GamepadManager::Instance->Disconnect(GP_BUTTON_UP, this, &PadLog::onButton);
  }
  // The manager holds this object's address as the receiver, so a copy would record nothing.
  PadLog(const PadLog&) = delete;
  PadLog& operator=(const PadLog&) = delete;

  // Counts only presses, so a tap, which logs a down and an up, counts once.
  int Presses(GamepadButton button) const
  {
    int count = 0;
    for (const auto& [pressed, which] : events)
      count += pressed && which == button ? 1 : 0;
    return count;
  }

  void onButton(void*, GamepadButtonArgs* args)
  {
    // Events of every other pad, including other bots', are dropped.
    if (args->gamepad == pad)
      events.emplace_back(args->pressed, args->button);
  }

  GamepadIndex pad;
  std::vector<std::pair<bool, GamepadButton>> events;
};

class BotMindTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // An empty configuration starts a match with no players; every test joins its own players
    // through Join after this first frame.
    game.StartMatch("[]");
    game.Frame();
  }

  /// A player as the bot spawner makes one (a virtual pad, auto-shoot on), or a keyboard player
  /// who never moves; ids follow the order of joining, so a bot's loadout follows its id
  Entity* Join(const std::string& name, bool bot)
  {
    // Ids follow the order of joining: the first player gets id 0, so in these tests a bot's
    // loadout follows from how many joined before it.
    const int id = game.playerSystem->AddPlayer(name, bot ? SOURCE_GAMEPAD : SOURCE_KEYBOARD_MOUSE);
    PlayerInformation& record = game.Player(id);
    if (bot)
    {
      // The record takes the virtual pad's index before Spawn makes the creature from the record.
      record.gamepadIndex = game.gamepads->CreateVirtualGamepad().GetIndex();
      record.stats.Set("shoot-auto-toggle", 1);
      record.isBot = true;
    }
    game.playerSystem->Spawn(id);
    return record.entity;
  }

  /// A bot whose planner is taken away, so that only the test runs its steps
  Entity* Puppet(const std::string& name)
  {
    Entity* bot = Join(name, true);
    // The AIController and target finder stay, so sensors and steps still work, but nothing plans
    // or runs steps between frames.
    bot->RemoveComponent<GOAPlanner>();
    return bot;
  }

  static VirtualGamepad PadOf(Entity* bot) { return *bot->GetComponent<AIController>()->GetVirtualGamepad(); }
  const GamepadState& StateOf(Entity* bot) { return *game.gamepads->GetState(PadOf(bot).GetIndex()); }
  static Entity* TargetOf(Entity* bot) { return bot->GetComponent<AITargetFinder>()->GetTarget(); }
  template <typename T> static T* AbilityOf(Entity* creature)
  {
    return creature->GetComponent<PlayerComponent>()->GetAbilities().Get<T>();
  }

  /// Frames until `seconds` of simulated time have passed
  void Play(float seconds) { game.Frames(static_cast<int>(std::ceil(seconds * 1000.0f / 16.0f))); }

  GameWorld game;
};

TEST_F(BotMindTest, EachSensorReadsItsSceneTrueAndFalse)
{
  // The bomb bot at the origin facing right; Ana is its target, Bo a bystander
  Entity* bot = Puppet("CPU 1");
  // The bot joined first and has id 0, which gives it the bomb loadout.
  Entity* ana = Join("Ana", false);
  Entity* bo = Join("Bo", false);
  Entity* wall = nullptr;

  struct Case
  {
    const char* name;
    BotAtom atom;
    Vector2 ana;
    Vector2 bo;
    std::function<void()> arrange;
    bool expected;
  };
  // Beyond the target finder's 200
  const Vector2 away(-150.0f, 150.0f);
  const auto nothing = [] {};
  // Each call first heals by 1000 so earlier cases leave no damage, then deals that fraction of
  // max health: 0.5 leaves exactly half (hurt), 0.49 leaves 51% (not hurt).
  const auto hurtBy = [&](float amount)
  {
    return [&, amount]
    {
      auto* health = bot->GetComponent<HealthComponent>();
      health->ApplyDamage(MakeVerbDamage(-1000.0f, 1, "healed"));
      health->ApplyDamage(MakeVerbDamage(amount * health->GetMaxHealth(), 1, "shot"));
    };
  };
  // A 2 by 10 wall at x 15 stands between the bot at the origin and Ana at x 30; the pointer is
  // kept so the loop can delete it after the case.
  const auto behindWall = [&]
  {
    wall = game.world->CreateEntity("ArenaWall");
    wall->GetTransform()->SetScale(Vector3(2.0f, 10.0f, 1.0f));
    PlaceStill(wall, 15.0f, 0.0f);
  };
  // The away point is about 212 from the origin, beyond the finder's 200. The aimed sliver at (30,
  // -1) is under 2 degrees off. In the third crowded case, Bo at 190 is in range but beyond 150,
  // so he is not crowding.
  const Case cases[] = {
      {"aimed: straight ahead", AtomAimed, {30, 0}, away, nothing, true},
      {"aimed: just under the x axis, a sliver away", AtomAimed, {30, -1}, away, nothing, true},
      {"aimed: 45 degrees off", AtomAimed, {30, 30}, away, nothing, false},
      {"aimed: a wall in the way", AtomAimed, {30, 0}, away, behindWall, false},
      {"no target: nobody within 200", AtomNoTarget, {201, 0}, {0, 205}, nothing, true},
      {"no target: Ana within 200", AtomNoTarget, {199, 0}, {0, 205}, nothing, false},
      {"hurt: at half health", AtomHurt, {30, 0}, away, hurtBy(0.5f), true},
      {"hurt: above half", AtomHurt, {30, 0}, away, hurtBy(0.49f), false},
      {"unused 3", AtomUnused3, {30, 0}, away, nothing, false},
      {"crowded: Bo 150 away", AtomCrowded, {30, 0}, {0, 150}, nothing, true},
      {"crowded: Bo 151 away", AtomCrowded, {30, 0}, {0, 151}, nothing, false},
      {"crowded: the target is nobody else", AtomCrowded, {30, 0}, {0, 190}, nothing, false},
      {"within 100", AtomTargetWithin100, {100, 0}, away, nothing, true},
      {"beyond 100", AtomTargetWithin100, {101, 0}, away, nothing, false},
      {"within 20", AtomTargetWithin20, {0, 20}, away, nothing, true},
      {"beyond 20", AtomTargetWithin20, {0, 21}, away, nothing, false},
      {"within 40", AtomTargetWithin40, {-40, 0}, away, nothing, true},
      {"beyond 40", AtomTargetWithin40, {-41, 0}, away, nothing, false},
      {"laser ready: a bomb bot has none", AtomLaserReady, {30, 0}, away, nothing, false},
      {"bombs full: the chain is filled", AtomBombsFull, {30, 0}, away, nothing, true},
      {"bombs full: one dropped", AtomBombsFull, {30, 0}, away, [&] { AbilityOf<Bomb>(bot)->Drop(); }, false},
      {"unused 11", AtomUnused11, {30, 0}, away, nothing, false},
  };
  // The chain fills a quarter second after the creature is made
  Play(0.3f);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The bot is placed at the origin before the frame so the finder sees the scene, and again
    // after it so the reading is taken exactly there.
    PlaceStill(bot, 0.0f, 0.0f);
    PlaceStill(ana, c.ana.x, c.ana.y);
    PlaceStill(bo, c.bo.x, c.bo.y);
    c.arrange();
    // One frame lets the target finder pick Ana and any new wall take part.
    game.Frame();
    PlaceStill(bot, 0.0f, 0.0f);
    EXPECT_EQ(BotSensors::Read(c.atom, bot), c.expected);
    // No-target cases put Ana out of range in one row, so the target check is skipped for all of
    // them.
    if (c.atom != AtomNoTarget)
    {
      EXPECT_EQ(TargetOf(bot), ana);
    }
    // The wall is removed and the pointer cleared so the next case starts without it.
    if (wall)
      wall->Delete();
    wall = nullptr;
    // After the "one dropped" case the chain has to fill again; this loop makes every case start
    // with a full chain.
    while (!AbilityOf<Bomb>(bot)->IsChainFull())
      game.Frame();
  }
}

TEST_F(BotMindTest, TheLaserAndScatterBotsSenseTheirAbilities)
{
  // Ana joins first, so the bot gets id 1 and the laser loadout.
  Entity* ana = Join("Ana", false);
  Entity* laserBot = Puppet("CPU 1");
  PlaceStill(ana, 0.0f, 60.0f);
  PlaceStill(laserBot, 0.0f, 0.0f);
  game.Frame();
  EXPECT_TRUE(BotSensors::Read(AtomLaserReady, laserBot));
  AbilityOf<Laser>(laserBot)->Fire();
  EXPECT_FALSE(BotSensors::Read(AtomLaserReady, laserBot));
  // The laser loadout brings no bomb, so its chain can never read full.
  EXPECT_FALSE(BotSensors::Read(AtomBombsFull, laserBot));

  // The fourth player shoots scatter: ready until its step has charged and let a shot fly
  Join("Bo", false);
  // Bo takes id 2, so this bot is id 3, the scatter loadout.
  Entity* scatterBot = Puppet("CPU 2");
  EXPECT_TRUE(BotSensors::Read(AtomScatterReady, scatterBot));
  EXPECT_FALSE(BotSensors::Read(AtomScatterReady, laserBot));
  BotActions::Scattershot(scatterBot);
  // 1.3 s is 82 frames of 16 ms, past the 1.21 s in which the scatter step lets its button go.
  Play(1.3f);
  EXPECT_FALSE(BotSensors::Read(AtomScatterReady, scatterBot));
}

TEST_F(BotMindTest, PlaceBombsChasesUntilWithin40ThenEmptiesTheChainAndPoisons)
{
  Entity* bot = Puppet("CPU 1");
  Entity* ana = Join("Ana", false);
  Play(0.3f);
  const Bomb* bomb = AbilityOf<Bomb>(bot);
  ASSERT_TRUE(bomb->IsChainFull());
  // The log starts once the chain is full, so only presses from the steps below are counted.
  PadLog pad(PadOf(bot).GetIndex());

  // 50 away: a chase to a point 10 from Ana, and no bombs; the planner runs the step again next frame
  PlaceStill(bot, 0.0f, 0.0f);
  PlaceStill(ana, 50.0f, 0.0f);
  game.Frame();
  PlaceStill(bot, 0.0f, 0.0f);
  // At 50, beyond 40, the step only sets a move target 10 short of Ana, presses nothing and
  // reports not done.
  EXPECT_FALSE(BotActions::PlaceBombs(bot));
  AIController* controller = bot->GetComponent<AIController>();
  EXPECT_NEAR((controller->GetMoveTarget() - Vector2(50.0f, 0.0f)).Length(), 10.0f, 1e-3f);
  Play(0.4f);
  EXPECT_EQ(pad.Presses(GamepadButton::X), 0);
  EXPECT_TRUE(bomb->IsChainFull());

  // 30 away with bombs on the chain: three taps of X 0.1 s apart, and not done yet
  PlaceStill(bot, 0.0f, 0.0f);
  PlaceStill(ana, 30.0f, 0.0f);
  game.Frame();
  PlaceStill(bot, 0.0f, 0.0f);
  // Within 40 the step is again not done, and no tap has happened by the time it returns; the
  // first comes after 0.11 s (7 frames, 112 ms), all three within 0.3 s more.
  EXPECT_FALSE(BotActions::PlaceBombs(bot));
  EXPECT_EQ(pad.Presses(GamepadButton::X), 0);
  Play(0.11f);
  EXPECT_EQ(pad.Presses(GamepadButton::X), 1);
  Play(0.3f);
  EXPECT_EQ(pad.Presses(GamepadButton::X), 3);
  EXPECT_TRUE(StateOf(bot).IsButtonUp(GamepadButton::X));
  // Three taps empty the chain, which is what lets the next call go on to Y.
  EXPECT_TRUE(bomb->GetChain().empty());
  EXPECT_EQ(pad.Presses(GamepadButton::Y), 0);

  // The chain empty: Y, let go 0.1 s later, and done
  EXPECT_TRUE(BotActions::PlaceBombs(bot));
  // With the chain empty, Y is pressed within the call itself and the step reports done.
  EXPECT_EQ(pad.Presses(GamepadButton::Y), 1);
  EXPECT_TRUE(StateOf(bot).IsButtonDown(GamepadButton::Y));
  Play(0.11f);
  EXPECT_TRUE(StateOf(bot).IsButtonUp(GamepadButton::Y));
}

TEST_F(BotMindTest, ABombBotWalksWithItsChainInTow)
{
  // The bombs trailing the creature ring it in: its path-finding must not take them for walls
  Entity* bot = Puppet("CPU 1");
  Play(0.3f);
  // The chain has to be full so the bombs are trailing the creature when its path is planned.
  ASSERT_TRUE(AbilityOf<Bomb>(bot)->IsChainFull());
  PlaceStill(bot, 0.0f, 0.0f);
  AIController* controller = bot->GetComponent<AIController>();
  controller->SetMoveTarget({30.0f, 0.0f});
  game.Frame();
  // One frame turns the move target into a path; an empty one would mean the bombs were taken for
  // walls.
  EXPECT_FALSE(controller->GetPath().empty());
  Play(1.0f);
  // One second is 63 frames; moving past x 10 shows the path was walked, not just found.
  EXPECT_GT(WorldXY(bot).x, 10.0f);
}

TEST_F(BotMindTest, RunPicksAPointClearOfTheOthers)
{
  Entity* bot = Puppet("CPU 1");
  // Reseeds with 11, draws the two coordinates Run would draw first as r / 32767 * 210 - 105, so 0
  // gives -105 and 32767 gives 105, then reseeds with 11 so Run's own draws repeat them.
  const auto firstPoint = []
  {
    Math::SeedRand(11);
    const float x = static_cast<float>(Math::Rand()) / 32767.0f * 210.0f - 105.0f;
    const float y = static_cast<float>(Math::Rand()) / 32767.0f * 210.0f - 105.0f;
    Math::SeedRand(11);
    // Drawn in to the open floor
    const Vector2 drawn(x, y);
    return drawn.Length() > BotActions::RunFloorRadius ? drawn * (BotActions::RunFloorRadius / drawn.Length())
                                                       : drawn;
  };
  AIController* controller = bot->GetComponent<AIController>();

  // Alone: the first point drawn
  const Vector2 first = firstPoint();
  // With nobody else in the match, the first point is taken as it is.
  BotActions::Run(bot);
  EXPECT_NEAR(controller->GetMoveTarget().x, first.x, 1e-3f);
  EXPECT_NEAR(controller->GetMoveTarget().y, first.y, 1e-3f);

  // Someone standing there: a later point, 50 or more from them
  Entity* ana = Join("Ana", false);
  PlaceStill(ana, first.x, first.y);
  // Called only to reseed; its result is already in first.
  firstPoint();
  BotActions::Run(bot);
  EXPECT_GE((controller->GetMoveTarget() - first).Length(), 50.0f);
  EXPECT_LE(controller->GetMoveTarget().Length(), BotActions::RunFloorRadius + 1e-3f);

  // Players 70 apart across the whole square leave no point 50 clear of all: Run still settles
  std::vector<Entity*> crowd;
  // Eight more players plus Ana fill a 3 by 3 grid: i % 3 - 1 and i / 3 - 1 times 70, so i 0 is at
  // (-70, -70) and i 4 at the origin.
  for (int i = 0; i < 8; ++i)
    crowd.push_back(Join("Crowd " + std::to_string(i), false));
  crowd.push_back(ana);
  for (int i = 0; i < 9; ++i)
    PlaceStill(crowd[i], static_cast<float>(i % 3 - 1) * 70.0f, static_cast<float>(i / 3 - 1) * 70.0f);
  // Even with no point clear of everyone, Run reports done and leaves a new move target to path
  // to.
  EXPECT_TRUE(BotActions::Run(bot));
  EXPECT_TRUE(controller->NeedsPath());
}

TEST_F(BotMindTest, TheLaserStepFiresTheLaserThroughThePadAndAimsAsItBurns)
{
  Entity* ana = Join("Ana", false);
  Entity* bot = Puppet("CPU 1");
  // Ana straight above the bot, so facing her means a z rotation of a half turn of pi over two.
  PlaceStill(ana, 0.0f, 40.0f);
  PlaceStill(bot, 0.0f, 0.0f);
  game.Frame();
  ASSERT_EQ(TargetOf(bot), ana);
  Laser* laser = AbilityOf<Laser>(bot);
  const float before = ana->GetComponent<HealthComponent>()->GetHealth();

  // The trigger is pulled within the step itself, before any frame runs.
  EXPECT_TRUE(BotActions::Laser(bot));
  EXPECT_GE(StateOf(bot).GetTriggerRight(), 0.5f);
  // 0.6 s is 38 frames, 608 ms, enough for the bot to turn and the beam to hurt Ana.
  Play(0.6f);
  // Turned to face Ana while the beam burns her
  EXPECT_TRUE(laser->firing);
  EXPECT_TRUE(laser->IsUsed());
  EXPECT_NEAR(bot->GetTransform()->rotation.z, Math::HalfPi, 0.05f);
  EXPECT_LT(ana->GetComponent<HealthComponent>()->GetHealth(), before);

  // Three seconds on the trigger is let go
  Play(2.5f);
  // 38 + 157 frames make 3120 ms since the step, past the three seconds the trigger is held.
  EXPECT_FLOAT_EQ(StateOf(bot).GetTriggerRight(), 0.0f);
  EXPECT_FALSE(laser->firing);
}

TEST_F(BotMindTest, TheShieldStepRaisesTheShieldThroughThePad)
{
  // The second player to join is a laser bot, whose loadout brings a reflecting shield
  Join("Ana", false);
  // The second to join gets template 1, the laser loadout, which has the shield.
  Entity* bot = Puppet("CPU 1");
  Shield* shield = AbilityOf<Shield>(bot);
  ASSERT_NE(shield, nullptr);
  EXPECT_FALSE(shield->active);

  EXPECT_TRUE(BotActions::Shield(bot));
  // The bubble rises as A is let go
  Play(0.2f);
  // 0.2 s is 13 frames; the shield is up and no longer ready after A is let go.
  EXPECT_TRUE(shield->active);
  EXPECT_FALSE(shield->ready);
}

TEST_F(BotMindTest, TheOtherButtonStepsPressAndLetGo)
{
  Entity* bot = Puppet("CPU 1");
  PadLog pad(PadOf(bot).GetIndex());
  struct Case
  {
    const char* name;
    std::function<bool(Entity*)> step;
    GamepadButton button;
    float releasedBy;
  };
  // The last field is how long to wait before the button must be up: 0.11 s (7 frames) for the
  // shield's tap, 1.21 s (76 frames) for the scattershot's charge.
  const Case cases[] = {
      {"Shield", BotActions::Shield, GamepadButton::A, 0.11f},
      {"Scattershot", BotActions::Scattershot, GamepadButton::RightShoulder, 1.21f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.step(bot));
    // Each step presses its button at once and returns done.
    EXPECT_TRUE(StateOf(bot).IsButtonDown(c.button));
    Play(c.releasedBy);
    EXPECT_TRUE(StateOf(bot).IsButtonUp(c.button));
    // Shield presses A and Scattershot RightShoulder, so the log counts one press of each.
    EXPECT_EQ(pad.Presses(c.button), 1);
  }
}

TEST_F(BotMindTest, AimTurnsTheRightStickToTheTargetAndShootPullsTheTrigger)
{
  Entity* ana = Join("Ana", false);
  Entity* bot = Puppet("CPU 1");
  // Ana to the left of a bot facing right, so it starts unaimed.
  PlaceStill(ana, -30.0f, 0.0f);
  PlaceStill(bot, 0.0f, 0.0f);
  game.Frame();
  EXPECT_FALSE(BotSensors::Read(AtomAimed, bot));
  BotActions::Aim(bot);
  BotActions::Shoot(bot);
  // Shoot pulls the trigger in full at once, while Aim's turn still takes frames.
  EXPECT_FLOAT_EQ(StateOf(bot).GetTriggerRight(), 1.0f);
  Play(0.45f);
  // After 0.45 s, 29 frames, the right stick points exactly left, at Ana.
  EXPECT_NEAR(StateOf(bot).GetStickRight().x, -1.0f, 1e-4f);
  EXPECT_NEAR(StateOf(bot).GetStickRight().y, 0.0f, 1e-4f);
  EXPECT_TRUE(BotSensors::Read(AtomAimed, bot));

  // A dead target lets the trigger go
  ana->GetComponent<HealthComponent>()->ApplyDamage(MakeVerbDamage(1000.0f, 1, "shot"));
  BotActions::Shoot(bot);
  // With the target dead, Shoot lets the trigger go in the same call.
  EXPECT_FLOAT_EQ(StateOf(bot).GetTriggerRight(), 0.0f);
}

TEST_F(BotMindTest, ABotPlayerSpawnsWithItsMindAndPlansFromOneSecondOnEveryHalfSecond)
{
  Entity* bot = Join("CPU 1", true);
  const AIController* controller = bot->GetComponent<AIController>();
  ASSERT_NE(controller, nullptr);
  // The bot is the only player, id 0, and its controller drives the pad in its record.
  EXPECT_EQ(controller->GetVirtualGamepad()->GetIndex(), game.Player(0).gamepadIndex);
  ASSERT_NE(bot->GetComponent<AITargetFinder>(), nullptr);
  // The bot's finder has a range of 200, unlike the default 40.
  EXPECT_FLOAT_EQ(bot->GetComponent<AITargetFinder>()->GetRangeSquared(), 40000.0f);
  const GOAPlanner* planner = bot->GetComponent<GOAPlanner>();
  ASSERT_NE(planner, nullptr);
  EXPECT_EQ(planner->GetReplanInterval(), TimeSpan(500));

  // Frames of 10 ms from the spawn
  const struct
  {
    int frames;
    int tick;
  } checks[] = {{99, 0}, {2, 1}, {47, 1}, {3, 2}, {50, 3}};
  for (const auto& check : checks)
  {
    // Frames of 10 ms each here, not the default 16 that Play uses.
    game.Frames(check.frames, 10);
    EXPECT_EQ(planner->GetTick(), check.tick) << "after " << check.frames << " more frames";
  }
}

TEST_F(BotMindTest, EachLoadoutBringsItsAbilitiesActionsAndGoal)
{
  struct ExpectedAction
  {
    const char* name;
    std::vector<std::pair<BotAtom, bool>> needs;
    std::vector<std::pair<BotAtom, bool>> gives;
    int cost;
  };
  struct Loadout
  {
    int templateIndex;
    AbilityChoices abilities;
    std::vector<ExpectedAction> actions;
    std::vector<std::pair<BotAtom, bool>> goal;
  };
  // Shoot and Aim open every loadout; Shoot alone costs 2.
  const ExpectedAction shoot{"Shoot", {{AtomAimed, true}}, {{AtomNoTarget, true}}, 2};
  const ExpectedAction aim{"Aim", {}, {{AtomAimed, true}}, 0};
  const Loadout bombs{0,
                      {{"Bomb", {}}, {"Poison", {"Mark"}}},
                      {shoot,
                       aim,
                       {"Place Bombs", {{AtomBombsFull, true}}, {{AtomNoTarget, true}}, 0},
                       {"Run", {{AtomNoTarget, true}}, {{AtomTargetWithin40, false}}, 0}},
                      {{AtomAimed, true}, {AtomNoTarget, true}, {AtomTargetWithin40, false}}};
  const Loadout lasers{
      1,
      {{"Shield", {"Reflect"}}, {"Laser", {}}},
      {shoot,
       aim,
       {"Run", {}, {{AtomTargetWithin40, false}}, 0},
       {"Shield", {{AtomHurt, true}}, {{AtomHurt, false}}, 0},
       {"Laser", {{AtomAimed, true}, {AtomLaserReady, true}}, {{AtomNoTarget, true}}, 0}},
      {{AtomAimed, true}, {AtomTargetWithin40, false}, {AtomNoTarget, true}, {AtomHurt, false}}};
  const Loadout scatter{
      3,
      {{"Scattershot", {}}, {"Synapsis", {"Autotarget", "Slow"}}, {"Shield", {"Pop"}}},
      {shoot,
       aim,
       {"Chase", {}, {{AtomTargetWithin20, true}}, 0},
       {"Scattershot",
        {{AtomTargetWithin20, true}, {AtomAimed, true}, {AtomScatterReady, true}},
        {{AtomNoTarget, true}},
        0},
       {"Pop-Shield", {{AtomHurt, true}}, {{AtomHurt, false}}, 0}},
      {{AtomTargetWithin20, true}, {AtomAimed, true}, {AtomNoTarget, true}, {AtomHurt, false}}};
  // Template 2 brings the same loadout as template 0.
  const Loadout bombsAgain = [&]
  {
    Loadout again = bombs;
    again.templateIndex = 2;
    return again;
  }();

  const auto state = [](const std::vector<std::pair<BotAtom, bool>>& atoms)
  {
    WorldState result;
    for (const auto& [atom, value] : atoms)
      result.Set(atom, value);
    return result;
  };
  // Two states are the same only when both the values and the don't-care bits match.
  const auto same = [](const WorldState& a, const WorldState& b)
  { return a.values == b.values && a.dontCare == b.dontCare; };

  int id = 0;
  // Joined in this order, the bots get ids 0 to 3, matching templates 0 to 3.
  for (const Loadout* loadout : {&bombs, &lasers, &bombsAgain, &scatter})
  {
    SCOPED_TRACE(loadout->templateIndex);
    Entity* bot = Join("CPU " + std::to_string(id + 1), true);
    ASSERT_EQ(id % 4, loadout->templateIndex);
    const PlayerInformation& record = game.Player(id++);
    EXPECT_EQ(record.abilities, loadout->abilities);

    // Control and Shoot, then the loadout's abilities with their mutations
    const AbilityManager& abilities = bot->GetComponent<PlayerComponent>()->GetAbilities();
    // Every bot has Control and Shoot besides its loadout's abilities.
    std::vector<std::string> expected{"Control", "Shoot"};
    for (const auto& [name, mutations] : loadout->abilities)
      expected.push_back(name);
    // Both lists are sorted so the abilities may come in any order.
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> names;
    for (const Ability* ability : abilities.GetAbilities())
      if (ability)
      {
        // The ability's name is looked up by its type id in AbilityTypeOrder.
        const std::string name(AbilityTypeOrder()[static_cast<std::size_t>(ability->GetTypeID())]);
        names.push_back(name);
        // Mutations are checked only for the loadout's abilities, not Control or Shoot.
        if (auto chosen = loadout->abilities.find(name); chosen != loadout->abilities.end())
        {
          EXPECT_EQ(ability->GetMutations(), chosen->second) << name;
        }
      }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);

    const GOAPlanner& planner = *bot->GetComponent<GOAPlanner>();
    // The count check plus a lookup by name for each row means the planner has exactly these
    // actions.
    ASSERT_EQ(planner.GetActions().size(), loadout->actions.size());
    for (const ExpectedAction& row : loadout->actions)
    {
      const Action* action = planner.GetActions().Find(row.name);
      ASSERT_NE(action, nullptr) << row.name;
      EXPECT_TRUE(same(action->GetPreconditions(), state(row.needs))) << row.name;
      EXPECT_TRUE(same(action->GetEffects(), state(row.gives))) << row.name;
      EXPECT_EQ(action->GetCost(), row.cost) << row.name;
    }
    EXPECT_TRUE(same(planner.GetGoal(), state(loadout->goal)));
    EXPECT_EQ(planner.GetReplanInterval(), TimeSpan(BotReplanMilliseconds));
  }
}
} // namespace
