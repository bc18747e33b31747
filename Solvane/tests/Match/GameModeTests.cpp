// The rules of a match: kill messages, the winning kill and the end of a won match

#include "GameTestSupport.h"
#include "InputTestSupport.h"

#include <Abilities/Control/Control.h>
#include <Abilities/PlayerComponent.h>
#include <Arena/CameraContainComponent.h>
#include <Arena/CameraController.h>
#include <Arena/MouseCursorSystem.h>
#include <Combat/HealthComponent.h>
#include <Players/CharacterController.h>
#include <Players/TeamColours.h>

#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Physics/Dynamics/RigidBody2D.h>

#include <gtest/gtest.h>

using namespace GameTesting;
using InputTesting::VirtualJoystick;

namespace
{
// Ana and Bo play on pads 5 and 6; Cy, with source 0 and no pad, is the keyboard player, as the
// cursor test relies on. Each player's team id equals their id.
const char* ThreePlayers = R"([{"name": "Ana", "id": 0, "source": 1, "gamepadIndex": 5},
                               {"name": "Bo", "id": 1, "source": 1, "gamepadIndex": 6},
                               {"name": "Cy", "id": 2, "source": 0}])";

/// A template of our own, to see every occurrence replaced
class TauntDamage : public DamageInfo
{
public:
  // Each placeholder occurs twice in this template, so a replacement that handled only the first
  // occurrence would fail.
  TauntDamage() : DamageInfo(1.0f, DAMAGE_PLAYER, 0) {}
  std::string GetMessage() const override { return "{sender} beat {reciever}, {reciever} hated {sender}"; }
};

/// A match of three players; what it tells the page is in game.log
struct ShownMatch
{
  // extra is a JSON fragment merged into the match configuration. withCamera gives the camera a
  // fixed 1280 by 720 size before the match starts, so the camera has a view to frame.
  explicit ShownMatch(const std::string& extra = "", bool withCamera = false)
  {
    if (withCamera)
      game.world->GetCamera().SetSizeSource([] { return Vector2(1280.0f, 720.0f); });
    game.StartMatch(ThreePlayers, extra);
  }

  HealthComponent* Health(int id) { return game.Player(id).entity->GetComponent<HealthComponent>(); }
  // The default of 100 damage kills outright, and MakeVerbDamage credits from as the shooter.
  void Shoot(int from, int to, float amount = 100.0f)
  {
    Health(to)->ApplyDamage(MakeVerbDamage(amount, from, "shot"));
  }

  GameWorld game;
};

TEST(KillMessage, NamesReplaceThePlaceholdersInBraces)
{
  // The third name holds $& and $1, which a regex replacement format would expand; the last case
  // expects it copied literally.
  PlayerInformation alpha("Alpha", 0, SOURCE_GAMEPAD);
  PlayerInformation beta("Beta", 1, SOURCE_GAMEPAD);
  PlayerInformation dollar("A$&b$1", 2, SOURCE_GAMEPAD);
  struct Case
  {
    std::shared_ptr<DamageInfo> damage;
    const PlayerInformation* killer;
    const PlayerInformation* victim;
    const char* expected;
  };
  // Names always appear in braces; a missing killer becomes {}. Plain DamageInfo falls back to
  // "{victim} was killed.", and a cheat by Alpha on Alpha names only the cheater.
  const Case cases[] = {
      {MakeVerbDamage(10.0f, 0, "shot"), &alpha, &beta, "{Alpha} shot {Beta}"},
      {std::make_shared<VerbEnvironment>(10.0f, "dissolved"), nullptr, &beta, "dissolved {Beta}"},
      {std::make_shared<VerbEndGame>(), nullptr, &beta, "{Beta} your genepool has been eradicated!"},
      {std::make_shared<CheatDeathInfo>(0), nullptr, &beta, "{} cheated"},
      {std::make_shared<CheatDeathInfo>(0), &alpha, &alpha, "{Alpha} cheated"},
      {std::make_shared<DamageInfo>(1.0f, DAMAGE_PLAYER, 0), &alpha, &beta, "{Beta} was killed."},
      {std::make_shared<TauntDamage>(), &alpha, &beta, "{Alpha} beat {Beta}, {Beta} hated {Alpha}"},
      {std::make_shared<TauntDamage>(), nullptr, &beta, "{} beat {Beta}, {Beta} hated {}"},
      // A name is text, never a reference to the match
      {MakeVerbDamage(10.0f, 2, "shot"), &dollar, &beta, "{A$&b$1} shot {Beta}"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ComposeKillMessage(*c.damage, c.killer, *c.victim), c.expected);
}

TEST(GameMode, EveryDeathTellsThePageWhoDiedAndWhoKilled)
{
  ShownMatch match;
  match.Shoot(0, 1);
  match.Health(2)->ApplyDamage(std::make_shared<VerbEnvironment>(100.0f, "dissolved"));

  const std::vector<Json> deaths = match.game.log.Messages("player-death");
  ASSERT_EQ(deaths.size(), 2u);
  // A player kill reports type 0 with killer and kill count. An environment death reports type 1
  // and a null killer. Both report the dead player's id and death count.
  const Json shot = Json::object{{"message", "{Ana} shot {Bo}"},
                                 {"dier", Json::object{{"id", 1}, {"deaths", 1}}},
                                 {"killer", Json::object{{"id", 0}, {"kills", 1}}},
                                 {"type", 0}};
  const Json dissolved = Json::object{{"message", "dissolved {Cy}"},
                                      {"dier", Json::object{{"id", 2}, {"deaths", 1}}},
                                      {"killer", nullptr},
                                      {"type", 1}};
  EXPECT_EQ(deaths[0].dump(), shot.dump());
  EXPECT_EQ(deaths[1].dump(), dissolved.dump());
  EXPECT_EQ(match.game.mode->GetWinner(), nullptr);
}

// With no killsMax the default is 10. Ana starts two short, so with killsMax 3 she goes from 1 to
// 2 kills with no winner, then to 3, which wins.
TEST(GameMode, TheKillThatReachesKillsMaxWinsAndNotTheOneBefore)
{
  struct Case
  {
    const char* extra;
    int killsMax;
  };
  for (const Case& c : {Case{"", 10}, Case{R"("killsMax": 10)", 10}, Case{R"("killsMax": 3)", 3},
                        Case{R"("killsMax": 2)", 2}})
  {
    SCOPED_TRACE(c.extra);
    ShownMatch match(c.extra);
    PlayerInformation& ana = match.game.Player(0);
    ana.stats.Set("kills", c.killsMax - 2);

    match.Shoot(0, 1);
    EXPECT_EQ(ana.stats.Get("kills"), c.killsMax - 1);
    EXPECT_EQ(match.game.mode->GetWinner(), nullptr);
    EXPECT_EQ(match.game.mode->GetEnding(), MatchEnding::None);

    match.Shoot(0, 2);
    EXPECT_EQ(match.game.mode->GetWinner(), &ana);
    EXPECT_EQ(match.game.mode->GetEnding(), MatchEnding::Won);
  }
}

TEST(GameMode, NoDeathWithoutACreditedKillerEndsTheMatch)
{
  // Every player already has 50 kills, far past killsMax 3, yet deaths credited to nobody, to the
  // end of the game, or to id 7 (who is not in the match) crown no one. Frames(200, 50) runs 10 s,
  // past the 8 s at which a won match would show game-post.
  ShownMatch match(R"("killsMax": 3)");
  for (int id = 0; id < 3; ++id)
    match.game.Player(id).stats.Set("kills", 50);
  match.Health(1)->ApplyDamage(std::make_shared<VerbEnvironment>(100.0f, "dissolved"));
  match.Health(2)->ApplyDamage(std::make_shared<VerbEndGame>());
  match.Health(0)->ApplyDamage(std::make_shared<DamageInfo>(100.0f, DAMAGE_PLAYER, 7));
  EXPECT_EQ(match.game.log.Messages("player-death").size(), 3u);
  EXPECT_EQ(match.game.mode->GetWinner(), nullptr);
  match.game.Frames(200, 50);
  EXPECT_EQ(match.game.log.Overlays("game-post").size(), 0u);
}

TEST(GameMode, ASuicideCreditsNobodyAndWinsNothing)
{
  // Ana's own shot, alone or after Bo's: her last hurt is her own either way
  for (bool hurtFirst : {false, true})
  {
    SCOPED_TRACE(hurtFirst ? "hurt by Bo first" : "alone");
    ShownMatch match(R"("killsMax": 1)");
    PlayerInformation& ana = match.game.Player(0);
    if (hurtFirst)
      match.Shoot(1, 0, 10.0f);
    match.Shoot(0, 0);
    EXPECT_EQ(ana.stats.Get("deaths"), 1);
    EXPECT_EQ(ana.stats.Get("kills"), 0);
    EXPECT_EQ(match.game.Player(1).stats.Get("kills"), 0);
    EXPECT_EQ(match.game.mode->GetWinner(), nullptr);
    const std::vector<Json> deaths = match.game.log.Messages("player-death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_TRUE(deaths[0]["killer"].is_null());
    EXPECT_EQ(deaths[0]["message"].string_value(), "{} shot {Ana}");
  }
}

TEST(GameMode, AWonMatchEndsOnItsTimeline)
{
  ShownMatch match(R"("killsMax": 1)");
  PlayerInformation& ana = match.game.Player(0);
  PlayerInformation& bo = match.game.Player(1);
  PlayerInformation& cy = match.game.Player(2);
  Entity* anaBody = ana.entity;
  Entity* cyBody = cy.entity;

  // 0 s: the winning kill eradicates everybody else, and nobody acts any more
  match.Shoot(0, 1);
  EXPECT_EQ(match.game.mode->GetEnding(), MatchEnding::Won);
  EXPECT_EQ(cy.entity, nullptr);
  const std::vector<Json> deaths = match.game.log.Messages("player-death");
  ASSERT_EQ(deaths.size(), 2u);
  EXPECT_EQ(deaths[1]["message"].string_value(), "{Cy} your genepool has been eradicated!");
  EXPECT_EQ(deaths[1]["type"].int_value(), DAMAGE_END_GAME);
  EXPECT_TRUE(deaths[1]["killer"].is_null());
  EXPECT_EQ(ana.stats.Get("kills"), 1);
  // Both the winner's and the eradicated player's abilities are disabled; empty ability slots
  // (null) are allowed.
  for (Entity* body : {anaBody, cyBody})
    for (Ability* ability : body->GetComponent<PlayerComponent>()->GetAbilities().GetAbilities())
      EXPECT_TRUE(!ability || ability->IsDisabled());

  // Each step at its instant and not a step (50 ms) before
  struct Step
  {
    int atMilliseconds;
    MatchEnding before;
    MatchEnding after;
  };
  // Each step gives the ending stage just before its instant and just after it: respawns stop at
  // 100 ms, the winner is crowned at 3 s, game over sounds at 3.5 s, and the post-game overlay
  // comes at 8 s.
  const Step steps[] = {{100, MatchEnding::Won, MatchEnding::RespawnsStopped},
                        {3000, MatchEnding::RespawnsStopped, MatchEnding::Crowned},
                        {3500, MatchEnding::Crowned, MatchEnding::GameOverSounded},
                        {8000, MatchEnding::GameOverSounded, MatchEnding::PostGame}};
  int now = 0;
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.atMilliseconds);
    // Runs 50 ms frames up to one frame before the step. For the 3000 ms step after the 100 ms
    // one, that is (3000 - 50 - 100) / 50 = 57 frames, reaching 2950 ms; the single Frame(50) then
    // lands exactly on 3000.
    match.game.Frames((step.atMilliseconds - 50 - now) / 50, 50);
    EXPECT_EQ(match.game.mode->GetEnding(), step.before);
    EXPECT_EQ(match.game.log.Overlays("game-post").size(), 0u);
    match.game.Frame(50);
    now = step.atMilliseconds;
    EXPECT_EQ(match.game.mode->GetEnding(), step.after);

    if (step.after == MatchEnding::Crowned)
    {
      // The winner stands still under the camera; the dead never came back
      EXPECT_TRUE(anaBody->GetComponent<CharacterController>()->IsLocked());
      EXPECT_TRUE(anaBody->GetComponent<PlayerComponent>()->GetAbilities().Get<Control>()->IsDisabled());
      RigidBody2D* body = anaBody->GetComponent<RigidBody2D>();
      EXPECT_FLOAT_EQ(body->GetVelocity().Length(), 0.0f);
      // The crowned winner is a ghost that sends no events, so nothing can hit or trigger off it
      // during the ceremony.
      EXPECT_EQ(body->GetBodyType(), BodyType::Ghost);
      EXPECT_FALSE(body->GetSendsEvents());
      EXPECT_EQ(bo.entity, nullptr);
      EXPECT_EQ(cy.entity, nullptr);
    }
  }
  EXPECT_EQ(match.game.log.Overlays("game-post").size(), 1u);

  // The crown grew over the winner in the winner's colour and rose ten units above, its glow on it
  const Vector3 winnerAt = anaBody->GetTransform()->GetWorldPosition();
  // The crown is found as the one renderable on layer 12 tinted in Ana's team colour; exactly one
  // must exist.
  std::vector<Transform*> crowns;
  for (Entity* entity : match.game.world->GetEntities(Filter().All<Renderable>()))
  {
    const Renderable* picture = entity->GetComponent<Renderable>();
    if (picture->GetLayer() == 12 && picture->GetTint() == GetTeamColour(ana.teamID))
      crowns.push_back(entity->GetTransform());
  }
  ASSERT_EQ(crowns.size(), 1u);
  EXPECT_NEAR(crowns[0]->GetWorldPosition().x, winnerAt.x, 1e-3f);
  EXPECT_NEAR(crowns[0]->GetWorldPosition().y, winnerAt.y + 10.0f, 1e-3f);
  EXPECT_NEAR(crowns[0]->GetWorldScale().x, 7.0f, 1e-4f);
  ASSERT_EQ(crowns[0]->GetChildren().size(), 1u);
  EXPECT_EQ(crowns[0]->GetChildren()[0]->GetEntity()->GetComponent<Renderable>()->GetTint(),
            GetTeamColour(ana.teamID));

  // Ten more seconds bring no second post-game overlay and no respawn for Bo.
  match.game.Frames(200, 50);
  EXPECT_EQ(bo.entity, nullptr);
  EXPECT_EQ(match.game.log.Overlays("game-post").size(), 1u);
}

TEST(GameMode, NobodyComesBackAfterTheWinningKill)
{
  // Bo dies first; with the lobby's half-second respawn he is due 20 ms after the winning kill
  ShownMatch match(R"("killsMax": 2, "respawn-time": 0.5)");
  PlayerInformation& ana = match.game.Player(0);
  PlayerInformation& bo = match.game.Player(1);
  match.Shoot(0, 1);
  match.game.Frames(48, 10);
  ASSERT_EQ(bo.entity, nullptr);
  match.Shoot(0, 2);
  ASSERT_EQ(match.game.mode->GetWinner(), &ana);

  match.game.Frames(200, 10);
  EXPECT_EQ(bo.entity, nullptr);
  // Three respawn messages are only the three initial spawns, so no one respawns after the winning
  // kill.
  EXPECT_EQ(match.game.log.Messages("player-respawn").size(), 3u);
  EXPECT_EQ(ana.stats.Get("deaths"), 0);
}

TEST(GameMode, ThePostGameOverlayGetsTheConfigurationAndEveryPlayersStatistics)
{
  ShownMatch match(R"("killsMax": 1)");
  match.Shoot(0, 1);
  // 160 frames of 50 ms reach the 8000 ms post-game step.
  match.game.Frames(160, 50);
  const std::vector<Json> posts = match.game.log.Overlays("game-post");
  ASSERT_EQ(posts.size(), 1u);
  const Json& data = posts[0];
  EXPECT_EQ(data["config"].dump(), match.game.mode->GetConfiguration().dump());
  EXPECT_TRUE(data["stats"].is_object());
  EXPECT_TRUE(data["stats"].object_items().empty());

  struct Row
  {
    int id;
    const char* name;
    int kills;
    int deaths;
  };
  // Each player's statistics row sits at the index equal to their id, and the team id equals the
  // player id.
  const Row rows[] = {{0, "Ana", 1, 0}, {1, "Bo", 0, 1}, {2, "Cy", 0, 1}};
  const Json::array& players = data["playerStats"].array_items();
  ASSERT_EQ(players.size(), 3u);
  for (const Row& row : rows)
  {
    const Json& player = players[static_cast<std::size_t>(row.id)];
    EXPECT_EQ(player["playerID"].int_value(), row.id);
    EXPECT_EQ(player["teamID"].int_value(), row.id);
    EXPECT_EQ(player["playerName"].string_value(), row.name);
    EXPECT_EQ(player["kills"].int_value(), row.kills);
    EXPECT_EQ(player["deaths"].int_value(), row.deaths);
    EXPECT_TRUE(player["baseAbilities"].is_array());
  }
}

TEST(GameMode, TheEradicatedAreNoKillsOfTheWinner)
{
  ShownMatch match(R"("killsMax": 1)");
  // Cy's last hurt came from Ana, yet the end of the match, not Ana, eradicates Cy: a first to 1
  // ends with the winner on 1 kill, on the plates as in the statistics
  match.Shoot(0, 2, 10.0f);
  match.Shoot(0, 1);
  PlayerInformation& ana = match.game.Player(0);
  EXPECT_EQ(ana.stats.Get("kills"), 1);
  EXPECT_EQ(match.game.mode->GetWinner(), &ana);
  const std::vector<Json> deaths = match.game.log.Messages("player-death");
  ASSERT_EQ(deaths.size(), 2u);
  EXPECT_EQ(deaths[1]["message"].string_value(), "{Cy} your genepool has been eradicated!");
  EXPECT_TRUE(deaths[1]["killer"].is_null());
  // Cy's death from the end of the game counts as a death for Cy but credits no one: dier carries
  // Cy's count of 1 and the killer is null.
  EXPECT_EQ(deaths[1]["dier"].dump(), Json(Json::object{{"id", 2}, {"deaths", 1}}).dump());
  EXPECT_EQ(match.game.Player(2).stats.Get("deaths"), 1);

  match.game.Frames(240, 50);
  EXPECT_EQ(match.game.log.Overlays("game-post").size(), 1u);
}
// Back, then D-pad right, is a kill for the one who presses it, but only in a match configured for
// developers; there the page is told of the kill without a death, so the living cheater's plate
// stays alive
TEST(GameMode, CheatKillsWorkOnlyInAMatchThatAllowsThem)
{
  struct Case
  {
    const char* extra;
    bool allowed;
  };
  // Only the JSON boolean true allows cheats; a missing key, false, or the string "true" all
  // disallow them.
  for (const Case& c : {Case{"", false}, Case{R"("cheats": false)", false},
                        Case{R"("cheats": "true")", false}, Case{R"("cheats": true)", true}})
  {
    SCOPED_TRACE(c.extra);
    VirtualJoystick pad;
    GameWorld game;
    game.Frame();
    game.StartMatch(R"([{"name": "Ana", "id": 0, "source": 1, "gamepadIndex": 0},
                        {"name": "Cy", "id": 1, "source": 0}])",
                    c.extra);
    // A press is one frame held down and one frame released, so each press shows as a separate
    // edge.
    auto press = [&](SDL_GameControllerButton button)
    {
      pad.SetButton(button, true);
      game.Frame();
      pad.SetButton(button, false);
      game.Frame();
    };
    // One Back followed by three D-pad rights gives three kills when allowed, so a single Back
    // covers each of the following rights.
    press(SDL_CONTROLLER_BUTTON_BACK);
    for (int i = 0; i < 3; ++i)
      press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);

    PlayerInformation& ana = game.Player(0);
    const std::vector<Json> deaths = game.log.Messages("player-death");
    ASSERT_EQ(deaths.size(), c.allowed ? 3u : 0u);
    EXPECT_EQ(ana.stats.Get("kills"), c.allowed ? 3 : 0);
    EXPECT_EQ(ana.stats.Get("deaths"), 0);
    ASSERT_NE(ana.entity, nullptr);
    EXPECT_FALSE(ana.entity->IsDeleting());
    for (std::size_t i = 0; i < deaths.size(); ++i)
    {
      EXPECT_EQ(deaths[i]["message"].string_value(), "{Ana} cheated");
      // A cheat kill has no dier: the page gets the killer with a kill count rising by one each
      // time, and Ana's entity stays alive.
      EXPECT_TRUE(deaths[i]["dier"].is_null()) << deaths[i].dump();
      EXPECT_EQ(deaths[i]["killer"].dump(),
                Json(Json::object{{"id", 0}, {"kills", static_cast<int>(i) + 1}}).dump());
    }
  }
}

TEST(GameMode, TheCameraFramesTheArenaAtOnceAndClosesInOnTheWinner)
{
  ShownMatch match(R"("killsMax": 1)", true);
  Camera& camera = match.game.world->GetCamera();
  // The camera starts at its targets for zoom and position, with no easing in from elsewhere.
  EXPECT_EQ(camera.GetZoom(), camera.GetTargetZoom());
  EXPECT_EQ(camera.GetPosition().x, camera.GetTargetPosition().x);
  EXPECT_EQ(camera.GetPosition().y, camera.GetTargetPosition().y);

  // The creatures are framed; so is something else the camera follows (the dead are gone by then)
  Entity* winner = match.game.Player(0).entity;
  ASSERT_NE(winner->GetComponent<CameraContainComponent>(), nullptr);
  Entity* other = match.game.world->CreateEntity();
  other->AddComponent(new CameraContainComponent());

  match.Shoot(0, 1);
  // 59 frames of 50 ms reach 2950 ms, one frame before the 3 s crowning. At 3 s the other entity
  // loses CameraContainComponent while the winner keeps it, so the camera frames only the winner.
  match.game.Frames(59, 50);
  EXPECT_NE(winner->GetComponent<CameraContainComponent>(), nullptr);
  EXPECT_NE(other->GetComponent<CameraContainComponent>(), nullptr);
  match.game.Frame(50);
  EXPECT_NE(winner->GetComponent<CameraContainComponent>(), nullptr);
  EXPECT_EQ(other->GetComponent<CameraContainComponent>(), nullptr);
}
TEST(GameMode, TheCursorShowsForAMatchWithAKeyboardPlayerInItsColour)
{
  struct Case
  {
    const char* players;
    bool shown;
    Color tint;
  };
  // With Cy on the keyboard, the cursor is shown in team colour 2. Without a keyboard player it
  // stays hidden and untinted white.
  const Case cases[] = {
      {ThreePlayers, true, GetTeamColour(2)},
      {R"([{"name": "Ana", "id": 0, "source": 1, "gamepadIndex": 5},
           {"name": "Bo", "id": 1, "source": 1, "gamepadIndex": 6}])",
       false, Color(1.0f, 1.0f, 1.0f, 1.0f)},
  };
  for (const Case& c : cases)
    // The arena's own cursor, or one the world file brings
    for (bool tagged : {false, true})
    {
      SCOPED_TRACE(c.players);
      SCOPED_TRACE(tagged ? "tagged" : "template");
      GameWorld game;
      Entity* cursor = nullptr;
      if (tagged)
      {
        // An entity tagged "MouseCursor" before the match starts must become the cursor in place
        // of the arena's own template.
        cursor = game.world->CreateEntityFromJson(
            Json::object{{".components", Json::array{Json::object{{".type", "Renderable"}, {"layer", 20}}}}});
        cursor->SetTag("MouseCursor");
      }
      MouseCursorSystem* cursors = game.world->GetSystemManager()->GetSystem<MouseCursorSystem>();
      game.StartMatch(c.players);
      ASSERT_NE(cursors->GetCursor(), nullptr);
      if (cursor)
      {
        ASSERT_EQ(cursors->GetCursor(), cursor);
      }
      Renderable* renderable = cursors->GetCursor()->GetComponent<Renderable>();
      EXPECT_EQ(cursors->IsVisible(), c.shown);
      EXPECT_EQ(renderable->IsVisible(), c.shown);
      EXPECT_EQ(renderable->GetTint(), c.tint);
    }
}
} // namespace
