// The pieces every ability builds on: the projectiles' contacts, the cooldown, the reach around a
// point and the verbs of kill messages

#include "PadMatchTest.h"

#include <Abilities/Shared/AbilityComponents.h>
#include <Abilities/Shared/Cooldown.h>
#include <Abilities/Shared/PlayersInReach.h>
#include <Abilities/Shared/Projectile.h>
#include <Abilities/Shared/Verbs.h>
#include <Combat/DamageComponent.h>

#include <Velmor/Physics/Collision/Collider.h>
#include <Velmor/Physics/Collision/Shapes/Ellipse.h>
#include <Velmor/Systems/Utilities/Timer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

using namespace GameTesting;

namespace
{
/// Ana (0), Bo (1) and Cy (2), all on pads
class SharedPieceTest : public PadMatchTest
{
protected:
  // Every test starts from these spots, with no creature standing in the lane y = 30 where the
  // obstacle stands and the shots fly.
  void SetUp() override
  {
    Start(R"([{"name": "Ana", "id": 0, "source": 1, "gamepadIndex": 0},
              {"name": "Bo", "id": 1, "source": 1, "gamepadIndex": 1},
              {"name": "Cy", "id": 2, "source": 1, "gamepadIndex": 2}])");
    Place(Creature(0), -60, -30);
    Place(Creature(1), 60, -30);
    Place(Creature(2), 0, -60);
    game.Frame();
  }

  /// A still body in the lane y = 30 at x = 0, three units wide
  Entity* Obstacle()
  {
    Entity* entity = game.world->CreateEntity();
    entity->GetTransform()->SetPosition(Vector3(0.0f, 30.0f, 0.0f));
    entity->GetTransform()->SetScale(Vector3(3.0f, 3.0f, 1.0f));
    // The body is static, so a shot's contact cannot move it off the lane between frames.
    RigidBody2D* body = new RigidBody2D();
    body->AddCollider(new Collider(new Ellipse()));
    body->SetBodyType(BodyType::Static);
    entity->AddComponent(body);
    return entity;
  }
};

// Each shot leaves (-20, 30) at 100 a second along the lane, so it meets the obstacle 20 units
// ahead after about 0.2 s, well inside the 30 frames it is given.
TEST_F(SharedPieceTest, WhatEachKindOfProjectileFliesThrough)
{
  // Ana fires along the lane at a still body carrying one component of each kind (or none); Bo
  // is the one with health
  struct Case
  {
    const char* what;
    std::function<Component*()> carried;
    // Whether a shot is still flying after meeting this body with ProjectileContact::Default; the
    // next field is the same for PassThrough.
    bool defaultPasses;
    bool passThroughPasses;
  };
  const Case cases[] = {
      {"a wall", [] { return nullptr; }, false, false},
      {"a shot of Bo's", [] { return new DamageComponent(MakeVerbDamage(5.0f, 1, "shot")); }, false, true},
      {"a shot of Ana's own", [] { return new DamageComponent(MakeVerbDamage(5.0f, 0, "shot")); }, true,
       true},
      {"a mine", [] { return new MineComponent(); }, false, true},
      {"an area effect", [] { return new AOEComponent(); }, false, true},
      {"a thing Ana made", [] { return new PlayerCreatorComponent(0); }, true, true},
  };
  // Passing through is the contact doing nothing: the shot may still bounce off the body, but
  // it flies on
  auto flying = [&](std::uint32_t shot)
  {
    // A shot is flying while its unique ID still finds it and it is not being deleted; a null
    // lookup means it is already gone.
    const Entity* found = game.world->GetEntityUnique(shot);
    return found && !found->IsDeleting();
  };
  for (const Case& c : cases)
    for (ProjectileContact contact : {ProjectileContact::Default, ProjectileContact::PassThrough})
    {
      const bool passes = contact == ProjectileContact::Default ? c.defaultPasses : c.passThroughPasses;
      SCOPED_TRACE(std::string(c.what) +
                   (contact == ProjectileContact::Default ? ", default" : ", pass-through"));
      // Each case and contact gets a fresh obstacle, so what one case added never meets the next
      // shot.
      Entity* thing = Obstacle();
      if (Component* carried = c.carried())
        thing->AddComponent(carried);
      const std::uint32_t shot =
          FireShot(*Creature(0), game.Player(0), Vector2(100.0f, 0.0f), Vector2(-20.0f, 30.0f), 5.0f, contact)
              ->GetUniqueID();
      game.Frames(30);
      EXPECT_EQ(flying(shot), passes);
      // A shot still in flight is deleted here, so it cannot fly on into the obstacle of the next
      // case.
      if (flying(shot))
        game.world->GetEntityUnique(shot)->Delete();
      thing->Delete();
      game.Frame();
    }

  // Both kinds hurt a player and end there
  for (ProjectileContact contact : {ProjectileContact::Default, ProjectileContact::PassThrough})
  {
    // Bo now stands where the obstacle stood, and his health is read anew each time, so each of
    // the two contacts is expected to take exactly 5.
    Place(Creature(1), 0, 30);
    const float before = HealthOf(Creature(1));
    const std::uint32_t shot =
        FireShot(*Creature(0), game.Player(0), Vector2(100.0f, 0.0f), Vector2(-20.0f, 30.0f), 5.0f, contact)
            ->GetUniqueID();
    game.Frames(30);
    EXPECT_FALSE(flying(shot));
    EXPECT_FLOAT_EQ(HealthOf(Creature(1)), before - 5.0f);
  }
}

TEST_F(SharedPieceTest, AShotLeavesTheNoseAlongTheFacingAndNeverTouchesItsShooter)
{
  Entity* ana = Creature(0);
  // A turn of a quarter circle faces +y, so the muzzle must point along (0, 1) and sit 0.1 of the
  // world y-scale above the centre; a y-scale of 12, for example, puts it 1.2 above.
  ana->GetTransform()->rotation.z = 3.1415927f / 2.0f;
  ana->GetTransform()->UpdateRotation();
  const Muzzle muzzle = GetMuzzle(*ana);
  const Vector3 centre = ana->GetTransform()->GetWorldPosition();
  const float scale = ana->GetTransform()->GetWorldScale().y;
  EXPECT_NEAR(muzzle.direction.x, 0.0f, 1e-6f);
  EXPECT_NEAR(muzzle.direction.y, 1.0f, 1e-6f);
  EXPECT_NEAR(muzzle.position.x, centre.x, 1e-4f);
  EXPECT_NEAR(muzzle.position.y, centre.y + 0.1f * scale, 1e-4f);

  // Launched from inside her own creature, the shot carries her damage out through it
  Entity* shot = FireShot(*ana, game.Player(0), muzzle.direction * 100.0f, muzzle.position, 7.0f,
                          ProjectileContact::Default);
  const DamageComponent* damage = shot->GetComponent<DamageComponent>();
  ASSERT_NE(damage, nullptr);
  EXPECT_EQ(damage->Get()->sender, 0);
  EXPECT_FLOAT_EQ(damage->Get()->amount, 7.0f);
  const std::set<std::string> verbs = {"{sender} shot {reciever}", "{sender} popped {reciever}",
                                       "{sender} put a hole in {reciever}"};
  EXPECT_TRUE(verbs.count(damage->Get()->GetMessage())) << damage->Get()->GetMessage();
  // After 10 frames the shot is still alive, more than 10 above her centre, and her health is
  // untouched, so the launch through her own body did not count as a contact with her.
  game.Frames(10);
  EXPECT_FALSE(shot->IsDeleting());
  EXPECT_GT(shot->GetTransform()->GetWorldPosition().y, centre.y + 10.0f);
  EXPECT_FLOAT_EQ(HealthOf(ana), 100.0f);
}

// Each step first runs frames of 10 ms until its time, then acts, then checks. In the last case
// the 250 ms timer from time 0 still ends the wait at 250, even though a reset at 150 and a new
// 1000 ms timer came in between.
TEST_F(SharedPieceTest, ACooldownEndsWithEachOfItsTimersOrAtOnceByReset)
{
  // Steps of 10 ms from 0; each case names what happens when and whether it is cooling down after
  struct Step
  {
    int at;
    enum
    {
      Start250,
      Start1000,
      Reset,
      Check
    } what;
    bool coolingDown;
  };
  struct Case
  {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"a wait", {{0, Step::Start250, true}, {240, Step::Check, true}, {260, Step::Check, false}}},
      {"reset at once", {{0, Step::Start250, true}, {100, Step::Reset, false}, {260, Step::Check, false}}},
      {"a reset timer ends nothing later",
       {{0, Step::Start250, true},
        {100, Step::Reset, false},
        {150, Step::Start250, true},
        {260, Step::Check, true},
        {410, Step::Check, false}}},
      {"the earlier of two timers ends the wait",
       {{0, Step::Start250, true}, {100, Step::Start1000, true}, {260, Step::Check, false}}},
      {"a reset stops only the latest timer",
       {{0, Step::Start250, true},
        {100, Step::Start1000, true},
        {150, Step::Reset, false},
        {200, Step::Start1000, true},
        {260, Step::Check, false}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Each case builds its own timer group and cooldown, so no timer left over from one case can
    // end a wait in the next.
    TimerGroup timers(TimerGroups::Gameplay);
    Cooldown cooldown(timers);
    EXPECT_FALSE(cooldown.IsCoolingDown());
    int now = 0;
    for (const Step& step : c.steps)
    {
      // The value of now carries over from step to step, so only the frames between the previous
      // step and this one are run.
      for (; now < step.at; now += 10)
        game.Frame(10);
      if (step.what == Step::Start250)
        cooldown.Start(TimeSpan(250));
      else if (step.what == Step::Start1000)
        cooldown.Start(TimeSpan(1000));
      else if (step.what == Step::Reset)
        cooldown.Reset();
      EXPECT_EQ(cooldown.IsCoolingDown(), step.coolingDown) << "at " << step.at;
    }
  }
}

// Bo at (3, 4) is 25 away squared and Cy at (10, 0) is 100 away squared. ReachEdge decides whether
// a distance exactly equal to the radius counts: 25 with Excluded drops Bo, and 24.9 drops him
// either way. NoPlayerID leaves no one out, so Ana, at distance 0, is found too.
TEST_F(SharedPieceTest, OtherPlayersWithinAReach)
{
  // Ana at the point, Bo 5 away, Cy 10 away
  Place(Creature(0), 0, 0);
  Place(Creature(1), 3, 4);
  Place(Creature(2), 10, 0);
  struct Case
  {
    float radiusSquared;
    int except;
    ReachEdge edge;
    std::vector<int> found;
  };
  const Case cases[] = {
      {25.0f, 0, ReachEdge::Included, {1}},
      {25.0f, 0, ReachEdge::Excluded, {}},
      {25.0f, NoPlayerID, ReachEdge::Included, {0, 1}},
      {24.9f, NoPlayerID, ReachEdge::Included, {0}},
      {100.0f, 1, ReachEdge::Included, {0, 2}},
      {1e6f, 2, ReachEdge::Excluded, {0, 1}},
  };
  for (const Case& c : cases)
  {
    std::vector<int> found;
    for (const PlayerInReach& reach :
         OtherPlayersWithin(*game.world, Vector2(0, 0), c.radiusSquared, c.except, c.edge))
    {
      found.push_back(reach.entity->GetComponent<PlayerComponent>()->GetInformation()->playerID);
      const Vector3 at = reach.entity->GetTransform()->GetWorldPosition();
      // The distance is measured from the point (0, 0), so it must equal the creature's x² + y².
      EXPECT_FLOAT_EQ(reach.distanceSquared, at.x * at.x + at.y * at.y);
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.found) << "r² " << c.radiusSquared << " except " << c.except;
  }

  // A player's next creature is left out as the first was
  Creature(1)->GetComponent<HealthComponent>()->ApplyDamage(std::make_shared<VerbEndGame>());
  // The frames give Bo time to get a new creature; Creature(1) then returns that new one. At (1,
  // 0) it lies well inside a reach of 4 squared, yet it is still left out, because the exclusion
  // goes by player and not by entity.
  game.Frames(200);
  ASSERT_NE(Creature(1), nullptr);
  Place(Creature(1), 1, 0);
  for (const PlayerInReach& reach : OtherPlayersWithin(*game.world, Vector2(0, 0), 4.0f, 1))
    EXPECT_NE(reach.entity, Creature(1));
}

TEST(Verbs, TheLastVerbComesOnlyWithTheHighestDraws)
{
  struct Case
  {
    int draw;
    std::size_t count;
    std::size_t index;
  };
  // Each case is a draw, the number of verbs and the index expected. Of three verbs only 32766 and
  // 32767 give the last; of two only 32767; of four, 32766 and up. With one verb every draw gives
  // 0.
  const Case cases[] = {
      {0, 3, 0},     {16382, 3, 0}, {16383, 3, 1}, {32765, 3, 1}, {32766, 3, 2},
      {32767, 3, 2}, {0, 2, 0},     {32766, 2, 0}, {32767, 2, 1}, {10921, 4, 0},
      {10922, 4, 1}, {32765, 4, 2}, {32766, 4, 3}, {32767, 1, 0}, {0, 1, 0},
  };
  // The draw and the count are streamed on failure, so the message shows which boundary case
  // moved.
  for (const Case& c : cases)
    EXPECT_EQ(VerbIndex(c.draw, c.count), c.index) << c.draw << " of " << c.count;
}
} // namespace
