/*
 * Tests the tag, group and system managers of a World and the timers and tweens that belong to an
 * entity. The fixture connects a Journal to the add and remove events of the tag and group
 * managers. Each test can then check which announcements were made, in order, by unique id.
 */
#include "EntityTestSupport.h"

#include <Velmor/Entity/Managers/GroupManager.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/Managers/TagManager.h>
#include <Velmor/Systems/Utilities/TimerManager.h>
#include <Velmor/Systems/Utilities/TweenManager.h>
#include <Velmor/Testing/Failure.h>

#include <gmock/gmock.h>

using namespace EntityTesting;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
struct Journal
{
  void onTagAdded(void*, TagEventArgs* args)
  {
    entries.push_back("tag+ " + args->tag + " #" + id(args->entity));
  }
  void onTagRemoved(void*, TagEventArgs* args)
  {
    entries.push_back("tag- " + args->tag + " #" + id(args->entity));
  }
  void onGroupAdded(void*, GroupEventArgs* args)
  {
    entries.push_back("group+ " + args->group + " #" + id(args->entity));
  }
  void onGroupRemoved(void*, GroupEventArgs* args)
  {
    entries.push_back("group- " + args->group + " #" + id(args->entity));
  }
  // Formats the unique id, which starts at 0 for the first entity of a fresh world, as the
  // expected entries show.
  static std::string id(const Entity* entity) { return std::to_string(entity->GetUniqueID()); }

  std::vector<std::string> entries;
};

class Managers : public ::testing::Test
{
protected:
  void SetUp() override
  {
    world.GetTagManager()->Connect(TM_TAG_ADDED, &journal, &Journal::onTagAdded);
    world.GetTagManager()->Connect(TM_TAG_REMOVED, &journal, &Journal::onTagRemoved);
    world.GetGroupManager()->Connect(GM_GROUP_ADDED, &journal, &Journal::onGroupAdded);
    world.GetGroupManager()->Connect(GM_GROUP_REMOVED, &journal, &Journal::onGroupRemoved);
  }

  // journal is declared before world, so it is destroyed after the world, and any event sent
  // during world teardown still reaches a live object.
  Journal journal;
  World world;
};
} // namespace

TEST_F(Managers, ATagNamesItsNewestHolderAndSurvivesTheRemovalOfAnOldOne)
{
  Entity* first = world.CreateEntity();
  Entity* second = world.CreateEntity();
  first->SetTag("player");
  // Setting a tag that is already held moves it to the newest holder.
  second->SetTag("player");
  EXPECT_EQ(world.GetEntityByTag("player"), second);
  EXPECT_EQ(second->GetTag(), "player");

  // The former holder's removal leaves the tag with its new holder
  first->Delete();
  world.Update(0.0f);
  EXPECT_EQ(world.GetEntityByTag("player"), second);

  second->Delete();
  world.Update(0.0f);
  EXPECT_EQ(world.GetEntityByTag("player"), nullptr);
  // Removing the first holder still announces tag- for it, while the lookup keeps pointing at
  // second.
  EXPECT_THAT(journal.entries,
              ElementsAre("tag+ player #0", "tag+ player #1", "tag- player #0", "tag- player #1"));
}

TEST_F(Managers, RetaggingReleasesTheOldTag)
{
  Entity* entity = world.CreateEntity();
  // An untagged entity reports an empty tag.
  EXPECT_EQ(entity->GetTag(), "");
  entity->SetTag("alpha");
  entity->SetTag("beta");
  EXPECT_EQ(world.GetEntityByTag("alpha"), nullptr);
  EXPECT_EQ(world.GetEntityByTag("beta"), entity);
  EXPECT_EQ(entity->GetTag(), "beta");

  // The recycled record must not answer to either tag
  entity->Delete();
  world.Update(0.0f);
  // The recreated entity reuses the removed record.
  world.CreateEntity();
  EXPECT_EQ(world.GetEntityByTag("alpha"), nullptr);
  EXPECT_EQ(world.GetEntityByTag("beta"), nullptr);
}

TEST_F(Managers, GroupsKeepJoinOrderAndEntitiesLeaveThemOnRemoval)
{
  Entity* a = world.CreateEntity();
  Entity* b = world.CreateEntity();
  a->AddToGroup("debris");
  // Joining a group twice is ignored, so only one group+ debris #0 appears.
  a->AddToGroup("debris");
  a->AddToGroup("players");
  b->AddToGroup("debris");
  // A group lists its members in join order.
  EXPECT_EQ(world.GetGroup("debris"), (std::vector<Entity*>{a, b}));
  EXPECT_THAT(a->GetGroups(), ElementsAre("debris", "players"));

  a->Delete();
  world.Update(0.0f);
  EXPECT_EQ(world.GetGroup("debris"), (std::vector<Entity*>{b}));
  EXPECT_THAT(world.GetGroup("players"), IsEmpty());
  EXPECT_THAT(journal.entries, ElementsAre("group+ debris #0", "group+ players #0", "group+ debris #1",
                                           "group- debris #0", "group- players #0"));

  b->RemoveFromGroup("debris");
  // Leaving a group that the entity is no longer in does nothing.
  b->RemoveFromGroup("debris");
  EXPECT_THAT(world.GetGroup("debris"), IsEmpty());
  EXPECT_THAT(b->GetGroups(), IsEmpty());
  // A name nobody used gives an empty group
  EXPECT_THAT(world.GetGroup("nobody"), IsEmpty());
}

TEST_F(Managers, EntityTimersAndTweensEndWithTheEntity)
{
  TimerManager timers;
  TweenManager tweens;
  Entity* entity = world.CreateEntity();
  int fired = 0;
  TimerID timer = entity->GetTimers().Create(TimeSpan(100)).Repeated([&] { ++fired; });
  EXPECT_EQ(entity->GetTimers().GetGroup(), 0);
  EXPECT_EQ(entity->GetTweens().GetGroup(), 0);
  entity->GetTweens().Create();
  EXPECT_EQ(entity->GetTweens().GetCount(), 1u);

  entity->Delete();
  world.Update(0.0f);
  // The entity's removal stops its timer, so advancing the timer manager afterwards must not fire
  // the callback.
  EXPECT_FALSE(timer.IsRunning());
  timers.Update(0.2f);
  EXPECT_EQ(fired, 0);
  // A new entity in the same record starts with empty groups
  Entity* reused = world.CreateEntity();
  EXPECT_EQ(reused->GetTimers().GetCount(), 0u);
  EXPECT_EQ(reused->GetTweens().GetCount(), 0u);
}

TEST_F(Managers, LoadingFinishesOnceAndAnnouncesIt)
{
  struct Listener
  {
    void onLoaded(void*, EventArgs*) { ++loaded; }
    int loaded = 0;
  } listener;
  world.GetSystemManager()->Connect(SM_WORLD_LOADED, &listener, &Listener::onLoaded);
  EXPECT_FALSE(world.IsLoaded());
  world.FinishLoading();
  EXPECT_TRUE(world.IsLoaded());
  EXPECT_EQ(listener.loaded, 1);
  // Finishing a second time asserts.
  EXPECT_VELMOR_ASSERTION(world.FinishLoading(), "World has already been loaded.");

  world.SetAttributes(Json::object{{"spawn_locations", Json::array{1, 2}}});
  EXPECT_EQ(world.GetAttribute("spawn_locations").array_items().size(), 2u);
  // A key that is not among the attributes reads as null Json.
  EXPECT_TRUE(world.GetAttribute("missing").is_null());
}
