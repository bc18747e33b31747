/*
 * Checks how systems are registered, ordered, added and fed with entities. The Ranked systems
 * write to one shared log from runs(). The ordering test asserts the exact sequence of that log,
 * so it clears the log before each check. The later tests cover adding systems by type and by name
 * and the assertions those calls raise. They also check how FilterSystem membership follows
 * component changes and deletions, both between updates and inside a processing pass. The last
 * test walks members through ForEachMember while a listener swaps components underneath.
 */
#include "EntityTestSupport.h"

#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Testing/Failure.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

using namespace EntityTesting;
using ::testing::ElementsAre;

namespace
{
// The function-local static is built on first use, so it does not depend on static initialisation
// order. Every Ranked instantiation shares this one log.
std::vector<std::string>& runs()
{
  static std::vector<std::string> log;
  return log;
}

/// Logs its name on every update and on removal
template <int Priority, char Name> struct Ranked : EntitySystem
{
  // Priority goes to the base class. In the first test a higher value runs earlier: 10, then 0,
  // then -50, then -1001.
  explicit Ranked(World* world) : EntitySystem(world, Priority) {}
  // The position of this slot on SM_UPDATE decides when onUpdate runs. A system added after the
  // world exists connects after the auto-added ones, so it runs after them whatever its priority.
  void OnInitialize() override { manager()->Connect(SM_UPDATE, this, &Ranked::onUpdate); }
  void OnRemove() override
  {
    // The disconnect uses the same signal, object and member pointer as the Connect in
    // OnInitialize. The removal entry it logs is what the first test reads once the World is
    // destroyed.
    manager()->Disconnect(SM_UPDATE, this, &Ranked::onUpdate);
    runs().push_back(std::string("remove ") + Name);
  }
  void onUpdate(void*, EventArgs*) { runs().push_back(std::string(1, Name)); }
  // world_ is the world pointer the base class keeps from the constructor.
  SystemManager* manager() { return world_->GetSystemManager(); }
};

// Registered out of priority order; among equal priorities the type id decides, and ids follow
// the names whatever order the registrations run in (ZeroB registers before ZeroA)
using Debug = Ranked<-1001, 'd'>;
using Early = Ranked<10, 'e'>;
using ZeroA = Ranked<0, 'a'>;
using Physics = Ranked<-50, 'p'>;
using ZeroB = Ranked<0, 'b'>;
using Late = Ranked<100, 'L'>;
// A true flag makes the system one that every new World adds by itself. Late passes false, so it
// exists only once AddSystem is called.
VELMOR_REGISTER_SYSTEM(Debug, true);
VELMOR_REGISTER_SYSTEM(Early, true);
VELMOR_REGISTER_SYSTEM(ZeroB, true);
VELMOR_REGISTER_SYSTEM(Physics, true);
VELMOR_REGISTER_SYSTEM(ZeroA, true);
VELMOR_REGISTER_SYSTEM(Late, false);
} // namespace

TEST(SystemManager, AutoAddedSystemsRunByPriorityAndLateAdditionsAfterThem)
{
  runs().clear();
  {
    World world;
    world.Update(0.0f);
    // Descending priority gives e(10), a(0), b(0), p(-50), d(-1001). ZeroA runs before ZeroB
    // because its type id is lower, even though ZeroB registers first.
    EXPECT_THAT(runs(), ElementsAre("e", "a", "b", "p", "d"));

    // Priority 100, yet it connects now and so runs last
    auto* late = world.GetSystemManager()->AddSystem<Late>();
    EXPECT_EQ(world.GetSystemManager()->GetSystem<Late>(), late);
    // The mask is a single bit at the type id: id 3 gives binary 1000.
    EXPECT_EQ(late->GetTypeMask(), std::uint64_t{1} << late->GetTypeID());
    // The log is cleared so the next update's entries stand alone.
    runs().clear();
    world.Update(0.0f);
    EXPECT_THAT(runs(), ElementsAre("e", "a", "b", "p", "d", "L"));
    // Cleared again so that, once the world is destroyed at the closing brace, only the OnRemove
    // entries remain.
    runs().clear();
  }
  // Removed from the lowest priority to the highest
  EXPECT_THAT(runs(), ElementsAre("remove d", "remove p", "remove b", "remove a", "remove e", "remove L"));
}

TEST(SystemRegistrar, IdsFollowTheNames)
{
  const SystemTypeID count = SystemRegistrar::GetTypeCount();
  ASSERT_GT(count, 6u);
  // Ids are handed out in name order: each id's name sorts below the next id's name.
  for (SystemTypeID id = 1; id < count; ++id)
    EXPECT_LT(SystemRegistrar::GetName(id - 1), SystemRegistrar::GetName(id));
  // The two names are adjacent in sort order among the registered systems, so their ids differ by
  // exactly one.
  EXPECT_EQ(SystemRegistrar::GetID("ZeroA") + 1, SystemRegistrar::GetID("ZeroB"));
  EXPECT_EQ(SystemRegistrar::ID<ZeroA>(), SystemRegistrar::GetID("ZeroA"));
  // Registering again changes nothing
  SystemRegistrar::Register<ZeroA>("ZeroA", true);
  EXPECT_EQ(SystemRegistrar::GetTypeCount(), count);
}

TEST(SystemManager, AddSystemByNameAndItsFailures)
{
  World world;
  SystemManager* systems = world.GetSystemManager();
  EXPECT_EQ(systems->GetSystem<PairSystem>(), nullptr);
  EntitySystem* added = systems->AddSystem("PairSystem");
  EXPECT_EQ(added, systems->GetSystem<PairSystem>());
  EXPECT_EQ(added->GetWorld(), &world);
  // The timers and tweens that AddSystem sets up for this system report groups 1 and 7.
  EXPECT_EQ(added->GetTimers().GetGroup(), 1);
  EXPECT_EQ(added->GetTweens().GetGroup(), 7);
  // EXPECT_VELMOR_ASSERTION expects the call to raise the engine assertion with exactly this
  // message.
  EXPECT_VELMOR_ASSERTION(systems->AddSystem("PairSystem"), "System already added to world.");
  EXPECT_VELMOR_ASSERTION(systems->AddSystem("NoSuchSystem"), "Unknown system type 'NoSuchSystem'.");
  // ZeroA was already added when the World was constructed, so adding it by type fails like a
  // duplicate by name.
  EXPECT_VELMOR_ASSERTION(systems->AddSystem<ZeroA>(), "System already added to world.");
}

namespace
{
class FilterSystems : public ::testing::Test
{
protected:
  // Components are attached inside the BuildEntity callback, so they are all in place before the
  // systems hear of the entity.
  Entity* make(std::initializer_list<Component*> components)
  {
    return world.BuildEntity(
        [&](Entity* entity)
        {
          for (Component* component : components)
            entity->GetEntityManager()->AttachComponent(entity, component);
        });
  }

  World world;
  // The member initialiser depends on declaration order: world is declared first, so it exists
  // before AddSystem is called on it.
  PairSystem* system = world.GetSystemManager()->AddSystem<PairSystem>();
};
} // namespace

TEST_F(FilterSystems, MembershipFollowsComponentsAndDeletion)
{
  Entity* both = make({new Alpha(), new Beta()});
  Entity* alphaOnly = make({new Alpha()});
  EXPECT_TRUE(system->IsMember(both));
  EXPECT_FALSE(system->IsMember(alphaOnly));

  // Gaining the missing Beta makes the entity a member at once, without waiting for an update.
  alphaOnly->AddComponent(new Beta());
  EXPECT_TRUE(system->IsMember(alphaOnly));
  both->RemoveComponent<Beta>();
  EXPECT_FALSE(system->IsMember(both));

  // Deletion drops the entity at once, though it stays readable until the update
  alphaOnly->Delete();
  // Delete takes the entity out of the system straight away. The count is 0 because both has
  // already lost its Beta.
  EXPECT_FALSE(system->IsMember(alphaOnly));
  EXPECT_EQ(system->GetMemberCount(), 0u);
  // A component added to an entity waiting for removal does not bring it back
  both->Delete();
  // Adding a component to an entity in this state does not bring it back.
  both->AddComponent(new Beta());
  EXPECT_FALSE(system->IsMember(both));

  // The update finishes the deletions. With no members left, nothing is processed.
  world.Update(0.0f);
  EXPECT_TRUE(system->processed.empty());
  // The recycled records start outside
  Entity* fresh = make({new Gamma()});
  EXPECT_FALSE(system->IsMember(fresh));
}

TEST_F(FilterSystems, DeletionInsideAPassSkipsTheDeletedMembers)
{
  std::vector<Entity*> entities;
  for (int i = 0; i < 6; ++i)
    entities.push_back(make({new Alpha(), new Beta()}));

  // The first member processed deletes itself and every other member
  system->onProcess = [&](Entity* current)
  {
    if (system->processed.size() != 1)
      return;
    current->Delete();
    for (Entity* other : entities)
      if (other != current && other->GetUniqueID() % 2 == 0)
        other->Delete();
  };
  world.Update(0.0f);
  ASSERT_FALSE(system->processed.empty());
  // After the first entry, no even id may appear; a deleted member must be skipped for the rest of
  // the pass.
  for (std::size_t i = 1; i < system->processed.size(); ++i)
    EXPECT_NE(system->processed[i] % 2, 0u)
        << "entity #" << system->processed[i] << " was deleted earlier in the pass";
  const std::uint32_t first = system->processed.front();
  // If the ids were 1 to 6 and the first processed were 1, the survivors would be 3 and 5.
  // Processed would then hold 3 entries and the member count would be 2.
  const std::size_t survivors = static_cast<std::size_t>(
      std::count_if(entities.begin(), entities.end(),
                    [&](Entity* e) { return e->GetUniqueID() != first && e->GetUniqueID() % 2 != 0; }));
  EXPECT_EQ(system->processed.size(), 1 + survivors);
  // The first member deleted itself, so only the survivors are still members.
  EXPECT_EQ(system->GetMemberCount(), survivors);

  system->processed.clear();
  system->onProcess = nullptr;
  // A second pass with no callback visits the survivors only.
  world.Update(0.0f);
  EXPECT_EQ(system->processed.size(), survivors);
}

TEST_F(FilterSystems, AZeroFilterTakesEveryLiveEntity)
{
  struct Everything : FilterSystem
  {
    // A filter of 0 accepts every entity, whatever its components.
    explicit Everything(World* world) : FilterSystem(world, 0) {}
    void Process(Entity*) override { ++count; }
    int count = 0;
  } everything(&world);
  // An entity that exists before the system is taken too
  make({});
  // The manager never added this local system, so OnInitialize is called by hand. That call picks
  // up the entity built just before it.
  everything.OnInitialize();

  make({new Gamma()});
  Entity* doomed = make({new Alpha()});
  doomed->Delete();
  // Two members remain: the empty entity and the Gamma one. The deleted entity has already dropped
  // out.
  EXPECT_EQ(everything.GetMemberCount(), 2u);
  world.Update(0.0f);
  // Process ran once for each of the two members during the update.
  EXPECT_EQ(everything.count, 2);
  // Called by hand to match the manual OnInitialize, while the world is still alive.
  everything.OnRemove();
}

namespace
{
/// Walks its members itself, checking each row against the entity's own components
struct BatchedPair : FilterSystem
{
  explicit BatchedPair(World* world) : FilterSystem(world, 0) { filter_.All<Alpha, Beta>(); }
  void Process(Entity*) override {}
  // Replaces the per-entity loop with a batched walk. The component types can be listed in a
  // different order from the filter's All<Alpha, Beta>.
  void ProcessMembers() override
  {
    ForEachMember<Beta, Alpha>(
        [this](Entity* entity, Beta& beta, Alpha& alpha)
        {
          visited.push_back(entity->GetUniqueID());
          // The flag stays true only if every row's references are the entity's current
          // components. A stale row left after a replaced Beta would clear it.
          rowsCurrent =
              rowsCurrent && &alpha == entity->GetComponent<Alpha>() && &beta == entity->GetComponent<Beta>();
          if (onVisit)
            onVisit(entity);
        });
  }
  void WalkGamma()
  {
    // Gamma is not among the filter's all-of types, so this call raises the assertion checked at
    // the end of the test.
    ForEachMember<Gamma>([](Entity*, Gamma&) {});
  }

  std::vector<std::uint32_t> visited;
  bool rowsCurrent = true;
  std::function<void(Entity*)> onVisit;
};
// The false flag keeps this system out of every World until AddSystem adds it.
VELMOR_REGISTER_SYSTEM(BatchedPair, false);

/// Puts a fresh Beta back whenever one is detached, before the systems hear of the removal
struct BetaRestorer
{
  explicit BetaRestorer(EntityManager* manager) : manager(manager)
  {
    // The constructor connects and the destructor disconnects, so the listener's connection lasts
    // exactly as long as the object.
    manager->Connect(EM_COMPONENT_REMOVED, this, &BetaRestorer::onRemoved);
  }
  ~BetaRestorer() { manager->Disconnect(EM_COMPONENT_REMOVED, this, &BetaRestorer::onRemoved); }
  void onRemoved(void*, EntityEventArgs* args)
  {
    // The listener only acts on a Beta removed from an active entity. Components taken away by a
    // deletion are therefore not restored.
    if (args->component->GetTypeID() == ComponentRegistrar::ID<Beta>() &&
        args->entity->GetState() == Entity::StateActive)
      args->entity->AddComponent(new Beta());
  }
  EntityManager* manager;
};
} // namespace

TEST(BatchedFilterSystem, WalksInProcessOrderWithCurrentComponentsAndSkipsDeletedMembers)
{
  World world;
  // Connected ahead of the systems, so a member's Beta is replaced while it stays a member
  BetaRestorer restorer(world.GetEntityManager());
  auto* perEntity = world.GetSystemManager()->AddSystem<PairSystem>();
  auto* batched = world.GetSystemManager()->AddSystem<BatchedPair>();
  std::vector<Entity*> entities;
  for (int i = 0; i < 6; ++i)
    entities.push_back(world.BuildEntity(
        [](Entity* entity)
        {
          entity->GetEntityManager()->AttachComponent(entity, new Alpha());
          entity->GetEntityManager()->AttachComponent(entity, new Beta());
        }));
  entities[1]->Delete();
  // The Beta is removed and replaced in the same call, so entities[3] stays a member.
  entities[3]->RemoveComponent<Beta>();
  ASSERT_TRUE(batched->IsMember(entities[3]));

  world.Update(0.0f);
  // The batched walk visits members in the same order as PairSystem's per-entity processing.
  EXPECT_EQ(batched->visited, perEntity->processed);
  // Five members remain out of six, because entities[1] was deleted.
  EXPECT_EQ(batched->visited.size(), 5u);
  // The row for entities[3] points at its replacement Beta, not at the detached one.
  EXPECT_TRUE(batched->rowsCurrent);

  // The first member visited deletes the last one: it is not visited, and leaves at once
  batched->visited.clear();
  // A copy of the member order taken before the pass, so the callback can compare against it while
  // members change.
  const std::vector<Entity*> order = batched->GetMembers();
  batched->onVisit = [&](Entity* entity)
  {
    if (entity == order.front())
      order.back()->Delete();
  };
  world.Update(0.0f);
  EXPECT_EQ(batched->visited.size(), order.size() - 1);
  EXPECT_EQ(std::count(batched->visited.begin(), batched->visited.end(), order.back()->GetUniqueID()), 0);
  EXPECT_EQ(batched->GetMemberCount(), order.size() - 1);
  // The deleted member leaves the system during the pass, without waiting for another update.
  EXPECT_FALSE(batched->IsMember(order.back()));

  EXPECT_VELMOR_ASSERTION(batched->WalkGamma(), "ForEachMember takes the filter's all-of types only.");
}
