/*
 * Tests the entity manager's lifecycle through a World. This covers the order of initialisation
 * and events when an entity becomes active, deletion that is deferred until World::Update, reuse
 * of slots with fresh unique ids, the order of removals, filtering, and world teardown. The
 * fixture clears the shared log and builds entities in one step, so their components are attached
 * before the entity is announced. Probe components log init and destroy lines, and an
 * EventRecorder logs the manager's events into the same list, so each test compares one combined
 * sequence.
 */
#include "EntityTestSupport.h"

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Testing/Failure.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

using namespace EntityTesting;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
class EntityLifecycle : public ::testing::Test
{
protected:
  // Log() is a single static list shared by every test, so it has to start empty each time.
  void SetUp() override { Log().clear(); }

  // The components are attached inside the builder, before the entity is activated. Tests pass raw
  // new'd components and never delete them; their destroy lines appear when the world removes
  // them.
  Entity* make(std::initializer_list<Component*> components)
  {
    return world.BuildEntity(
        [&](Entity* entity)
        {
          for (Component* component : components)
            entity->GetEntityManager()->AttachComponent(entity, component);
        });
  }

  // world is declared before entities because entities is initialised from world, and members are
  // built in declaration order.
  World world;
  EntityManager* entities = world.GetEntityManager();
};
} // namespace

TEST_F(EntityLifecycle, ActivationRunsInTypeIdOrderWithOneEventPerComponentThenTheEntityEvent)
{
  // The recorder is connected before the entity is built, so that the creation events are
  // captured.
  EventRecorder recorder(entities);
  // Attached in reverse id order; the default Transform comes with the entity
  Entity* entity = make({new Gamma(), new Alpha()});

  std::vector<std::string> expected;
  // Ids depend on registration order, so the expected sequence is built by sorting on id.
  // Transform is not a Probe and so logs no init line. For example, with Alpha 0, Gamma 2 and
  // Transform 5, the sequence is init Alpha, added Alpha, init Gamma, added Gamma, added
  // Transform, then entity-added.
  std::vector<std::pair<ComponentTypeID, std::string>> byId = {
      {ComponentRegistrar::ID<Alpha>(), "Alpha"},
      {ComponentRegistrar::ID<Gamma>(), "Gamma"},
      {ComponentRegistrar::ID<Transform>(), "Transform"}};
  std::sort(byId.begin(), byId.end());
  for (const auto& [id, name] : byId)
  {
    if (name != "Transform")
      expected.push_back("init " + name);
    expected.push_back("added " + name);
  }
  // The entity's own event comes after all of its component events.
  expected.push_back("entity-added #" + std::to_string(entity->GetUniqueID()));
  EXPECT_EQ(Log(), expected);
  ASSERT_NE(entity->GetTransform(), nullptr);
  EXPECT_EQ(entity->GetTransform(), entity->GetComponent<Transform>());
}

TEST_F(EntityLifecycle, DeleteTwiceAnnouncesOnceAndRemovesAtTheNextUpdate)
{
  Entity* entity = make({new Alpha()});
  // The recorder connects after creation and the log is cleared, so only deletion events can
  // appear.
  EventRecorder recorder(entities);
  Log().clear();
  // Three deletion requests must produce a single entity-removed event and a single pending
  // deletion.
  entity->Delete();
  entity->Delete();
  world.DeleteEntity(entity);

  EXPECT_THAT(Log(), ElementsAre("entity-removed #" + std::to_string(entity->GetUniqueID())));
  // Until the next update the entity is both active and deleting.
  EXPECT_EQ(entity->GetState(), Entity::StateActive | Entity::StateDeleting);
  // Still readable until the next update
  EXPECT_NE(entity->GetComponent<Alpha>(), nullptr);
  EXPECT_EQ(world.GetPendingDeletions(), 1u);

  // The update carries out pending removals. After it, the components and the cached transform are
  // gone.
  world.Update(0.0f);
  EXPECT_FALSE(entity->IsActive());
  EXPECT_EQ(entity->GetComponent<Alpha>(), nullptr);
  EXPECT_EQ(entity->GetComponent<Transform>(), nullptr);
  EXPECT_EQ(entity->GetTransform(), nullptr);
  EXPECT_EQ(world.GetPendingDeletions(), 0u);

  // A removed entity cannot be deleted again
  entity->Delete();
  EXPECT_EQ(world.GetPendingDeletions(), 0u);
}

TEST_F(EntityLifecycle, ReusedSlotGetsANewUniqueIdAndSilencesOldHandlers)
{
  struct Listener
  {
    void onHit(void*, EventArgs*) { ++hits; }
    int hits = 0;
  } listener;

  Entity* old = make({new Alpha()});
  const std::uint32_t oldId = old->GetUniqueID();
  const std::uint32_t oldIndex = old->GetIndex();
  // The handler is connected to the old entity's own event set, and reusing the slot must drop it.
  old->GetEvents().Connect(0, &listener, &Listener::onHit);
  old->Delete();
  world.Update(0.0f);

  Entity* reused = world.CreateEntity();
  // The same Entity object comes back and keeps its index, but its unique id is new, so lookups by
  // the old id fail.
  EXPECT_EQ(reused, old);
  EXPECT_EQ(reused->GetIndex(), oldIndex);
  EXPECT_NE(reused->GetUniqueID(), oldId);
  EXPECT_EQ(world.GetEntityUnique(oldId), nullptr);
  EXPECT_EQ(world.GetEntityUnique(reused->GetUniqueID()), reused);
  EXPECT_EQ(reused->GetComponent<Alpha>(), nullptr) << "the old table slot must not show through";

  EventArgs args;
  reused->GetEvents().Dispatch(0, &args);
  EXPECT_EQ(listener.hits, 0);
  // The event set of the reused record still names that record as its sender.
  EXPECT_EQ(reused->GetEvents().GetSender(), reused);
}

TEST_F(EntityLifecycle, FreeSlotsAreReusedLastInFirstOut)
{
  Entity* a = world.CreateEntity();
  Entity* b = world.CreateEntity();
  a->Delete();
  b->Delete();
  world.Update(0.0f); // removes b, then a: a is on top of the free list
  EXPECT_EQ(world.CreateEntity(), a);
  EXPECT_EQ(world.CreateEntity(), b);
  // Only the two recreated entities are active.
  EXPECT_EQ(entities->GetActiveEntities().size(), 2u);
}

TEST_F(EntityLifecycle, ComponentsGoNewestFirstAndEntitiesLastRequestedFirst)
{
  // Even an entity built with no components gets the default Transform, which is why the expected
  // log shows removed Transform.
  Entity* first = make({});
  Entity* second = make({});
  // first gets Beta and then Alpha, so Alpha, the newer one, is removed before Beta.
  first->AddComponent(new Beta());
  first->AddComponent(new Alpha());
  second->AddComponent(new Gamma());
  first->Delete();
  second->Delete();

  Log().clear();
  EventRecorder recorder(entities);
  world.Update(0.0f);
  // second (requested last) goes first; within an entity the component attached last goes first,
  // and every event comes before any destruction
  EXPECT_THAT(Log(), ElementsAre("removed Gamma", "removed Transform", "destroy Gamma", //
                                 "removed Alpha", "removed Beta", "removed Transform", "destroy Alpha",
                                 "destroy Beta"));
}

TEST_F(EntityLifecycle, RemoveComponentAnnouncesThenDestroysUnlessSuppressed)
{
  Entity* entity = make({new Alpha(), new Beta()});
  EventRecorder recorder(entities);
  Log().clear();

  entity->RemoveComponent<Alpha>();
  // With true as the last argument the removal sends no event, so Beta shows only as destroy Beta.
  entities->RemoveComponent(entity, ComponentRegistrar::ID<Beta>(), true);
  entity->RemoveComponent<Gamma>(); // not attached: nothing
  EXPECT_THAT(Log(), ElementsAre("removed Alpha", "destroy Alpha", "destroy Beta"));
  EXPECT_EQ(entity->GetComponent<Alpha>(), nullptr);
  EXPECT_FALSE(entity->HasComponent<Beta>());

  // The type can be attached again
  entity->AddComponent(new Alpha());
  EXPECT_NE(entity->GetComponent<Alpha>(), nullptr);
}

TEST_F(EntityLifecycle, SecondComponentOfATypeIsAnAssertion)
{
  Entity* entity = make({new Alpha()});
  // The rejected duplicate is never taken by the entity, so the test deletes it itself.
  Alpha* duplicate = new Alpha();
  EXPECT_VELMOR_ASSERTION(entity->AddComponent(duplicate), "Component already exists: Alpha");
  delete duplicate;
}

TEST_F(EntityLifecycle, HandlersMayDetachOtherComponentsDuringRemoval)
{
  // A handler that detaches a component the removal has not reached yet must not cause a second
  // destruction or an event about a destroyed component
  struct Detacher
  {
    // On Beta's removal, this handler detaches Alpha before the batch reaches it.
    void onRemoved(void*, EntityEventArgs* args)
    {
      if (args->component->GetTypeID() == ComponentRegistrar::ID<Beta>())
        args->entity->RemoveComponent<Alpha>();
    }
  } detacher;
  Entity* entity = make({});
  entity->AddComponent(new Alpha());
  entity->AddComponent(new Beta());
  EventRecorder recorder(entities);
  entities->Connect(EM_COMPONENT_REMOVED, &detacher, &Detacher::onRemoved);
  entity->Delete();
  Log().clear();
  world.Update(0.0f);
  // The fixture's manager outlives this local detacher, so the handler is disconnected before the
  // test ends.
  entities->Disconnect(EM_COMPONENT_REMOVED, &detacher, &Detacher::onRemoved);
  // Beta is announced first as the newest component. The handler then removes Alpha at once,
  // announcing and destroying it. The batch skips Alpha, moves on to Transform, and destroys Beta
  // at the end.
  EXPECT_THAT(Log(), ElementsAre("removed Beta", "removed Alpha", "destroy Alpha", "removed Transform",
                                 "destroy Beta"));
}

TEST_F(EntityLifecycle, GetEntitiesFiltersInCreationOrder)
{
  Entity* ab = make({new Alpha(), new Beta()});
  Entity* a = make({new Alpha()});
  Entity* bc = make({new Beta(), new Gamma()});
  Entity* none = make({});
  const std::uint64_t alpha = ComponentRegistrar::Mask<Alpha>();
  const std::uint64_t beta = ComponentRegistrar::Mask<Beta>();
  const std::uint64_t gamma = ComponentRegistrar::Mask<Gamma>();

  struct Case
  {
    Filter filter;
    std::vector<Entity*> expected;
  };
  // all needs every bit, one needs at least one bit when it is non-zero, and exclude rejects any
  // bit. For example, {beta, 0, gamma} keeps ab and drops bc, because bc holds Gamma.
  const Case cases[] = {
      {Filter{}, {ab, a, bc, none}}, // all masks 0: everything
      {Filter{alpha, 0, 0}, {ab, a}},
      {Filter{alpha | beta, 0, 0}, {ab}},
      {Filter{0, alpha | gamma, 0}, {ab, a, bc}},
      {Filter{0, 0, beta}, {a, none}},
      {Filter{beta, 0, gamma}, {ab}},
      {Filter{0, gamma, alpha}, {bc}},
  };
  // The results come back in creation order, not sorted in any other way.
  for (const Case& c : cases)
    EXPECT_EQ(world.GetEntities(c.filter), c.expected)
        << "all " << c.filter.all << " one " << c.filter.one << " exclude " << c.filter.exclude;

  // An entity waiting for removal still counts; a removed one does not
  a->Delete();
  // An entity that is only marked for deletion still matches until the update removes it.
  EXPECT_EQ(world.GetEntities(Filter{alpha, 0, 0}), (std::vector<Entity*>{ab, a}));
  world.Update(0.0f);
  EXPECT_EQ(world.GetEntities(Filter{alpha, 0, 0}), (std::vector<Entity*>{ab}));
}

TEST_F(EntityLifecycle, DestroyingTheWorldDestroysRemainingComponentsWithoutEvents)
{
  {
    // doomed is destroyed at the end of this block. Beta, attached last, is destroyed before
    // Alpha.
    World doomed;
    Entity* entity =
        doomed.BuildEntity([](Entity* e) { e->GetEntityManager()->AttachComponent(e, new Alpha()); });
    entity->AddComponent(new Beta());
    Log().clear();
  }
  EXPECT_THAT(Log(), ElementsAre("destroy Beta", "destroy Alpha"));
}

#if defined(__SANITIZE_ADDRESS__)
TEST_F(EntityLifecycle, ADestroyedComponentStaysPoisonedForAWhile)
{
  // Components come from pools: a dangling pointer must still be reported, so the block is
  // poisoned and not handed out again at once
  Entity* entity = make({new Alpha()});
  Alpha* alpha = entity->GetComponent<Alpha>();
  entity->RemoveComponent<Alpha>();
  // Right after removal, the component's address is marked poisoned.
  EXPECT_TRUE(__asan_address_is_poisoned(alpha));
  std::vector<std::unique_ptr<Alpha>> more;
  // A hundred new allocations of the same type must not land on the freed block, and it must still
  // be poisoned after them.
  for (int i = 0; i < 100; ++i)
    more.push_back(std::make_unique<Alpha>());
  for (const auto& other : more)
    EXPECT_NE(other.get(), alpha);
  EXPECT_TRUE(__asan_address_is_poisoned(alpha));
}
#endif
