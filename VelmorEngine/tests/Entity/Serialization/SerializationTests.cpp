/*
 * Tests loading world files and entity templates from a fixture folder named by an environment
 * variable, and reading component entries from Json. Marker and Body are registered with reflected
 * members, and ProbeSystem is registered without being added automatically. The tests cover the
 * .type, .base and .components keys, caching of templates per world, detection of loops in a base
 * chain, and the exact failure messages. Component ids depend on static registration order, so
 * lists of component types are compared as sets.
 */
#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Entity/Components/ComponentSerializer.h>
#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/EntitySerializer.h>
#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/Systems/EntitySystem.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Testing/Failure.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Velmor;
using namespace Velmor::ECS;
using ::testing::UnorderedElementsAre;

namespace
{
struct Marker : Component
{
  // Marker asks for its own id when it is constructed, so the static registration below must run
  // before any instance is made.
  Marker() : Component(ComponentRegistrar::ID<Marker>()) {}
  int count = 0;
  std::string label;
};

struct Body : Component
{
  Body() : Component(ComponentRegistrar::ID<Body>()) {}
  Vector2 velocity;
  float mass = 1.0f;
};

struct ProbeSystem : EntitySystem
{
  explicit ProbeSystem(World* world) : EntitySystem(world, 0) {}
};

VELMOR_REGISTER_COMPONENT(Marker).Member("count", &Marker::count).Member("label", &Marker::label);
VELMOR_REGISTER_COMPONENT(Body).Member("velocity", &Body::velocity).Member("mass", &Body::mass);
VELMOR_REGISTER_SYSTEM(ProbeSystem, false);

std::string fixtures()
{
  // Each test that uses the fixtures needs this variable set to the fixture root.
  return std::getenv("VELMOR_SERIALIZATION_FIXTURES");
}

/// A world that reads templates from the fixture folder
struct FixtureWorld : World
{
  // The trailing slash is needed because template names are appended directly. The messages below
  // show .entity being added.
  FixtureWorld() { GetEntityManager()->SetTemplateFolder(fixtures() + "/Entities/"); }
  // Load is given the path without its extension, and the Missing message shows .world being
  // added.
  void LoadFixture(const std::string& name) { Load(fixtures() + "/Worlds/" + name); }
};

Vector2 planar(const Vector3& value)
{
  return Vector2(value.x, value.y);
}

// Component ids depend on the order of static registration, so lists of types are compared as sets
std::vector<std::string> componentNames(const Entity* entity)
{
  std::vector<std::string> names;
  // Scans every possible id, which is why the order of names follows ids and is only compared as a
  // set.
  for (ComponentTypeID id = 0; id < MaxComponentTypes; ++id)
    if (entity->GetComponent(id))
      names.push_back(ComponentRegistrar::Reflect(id).name);
  return names;
}

TEST(WorldFiles, KeysThatAreMissingOrIgnoredLeaveAnEmptyWorld)
{
  for (const char* name : {"Empty", "EntitiesObject"})
  {
    FixtureWorld world;
    world.LoadFixture(name);
    EXPECT_TRUE(world.IsLoaded()) << name;
    // Neither fixture yields an entity, yet both count as loaded.
    EXPECT_TRUE(world.GetEntityManager()->GetActiveEntities().empty()) << name;
  }
  FixtureWorld world;
  world.LoadFixture("EntitiesObject");
  // The attributes are still read from EntitiesObject even though it yields no entities.
  EXPECT_EQ(world.GetAttribute("gravity").int_value(), 3);
}

TEST(WorldFiles, MalformedWorldsStopWithTheirMessage)
{
  std::string parseError;
  // The parser's own message for this text becomes the tail of the expected Broken message, so the
  // test does not hard-code the parser's wording.
  Json::parse("{ \"entities\": [ }\n", parseError);
  ASSERT_FALSE(parseError.empty());

  struct Case
  {
    const char* name;
    std::string message;
    // A missing file is a fatal error, while the other cases are assertions.
    FailureKind kind = FailureKind::Assertion;
  };
  const std::string folder = fixtures() + "/Worlds/";
  for (const Case& c : std::vector<Case>{
           {"SystemsObject", "World systems must be an array if defined"},
           {"AttributesArray", "World attributes must be an object if defined"},
           {"UnknownSystem", "Unknown system type 'NoSuchSystem'."},
           {"Broken", "Error parsing World JSON (" + folder + "Broken.world)\n" + parseError},
           {"Missing",
            "Error loading text.\n- message: No such file or directory\n- file: " + folder + "Missing.world",
            FailureKind::FatalError}})
  {
    FixtureWorld world;
    EXPECT_VELMOR_FAILURE(world.LoadFixture(c.name), c.kind, c.message);
    // A failed load must leave the world unloaded.
    EXPECT_FALSE(world.IsLoaded()) << c.name;
  }

  FixtureWorld world;
  world.LoadFixture("Empty");
  EXPECT_VELMOR_ASSERTION(world.LoadFixture("Empty"), "World has already been loaded.");
}

TEST(WorldFiles, SystemsAttributesAndEntitiesInFileOrder)
{
  FixtureWorld world;
  world.LoadFixture("Arena");
  // The file's systems list creates ProbeSystem, and attributes keep their nested structure, while
  // a key that is not present reads as null.
  EXPECT_NE(world.GetSystemManager()->GetSystem<ProbeSystem>(), nullptr);
  EXPECT_EQ(world.GetAttribute("spawn_locations")[0]["y"].int_value(), 5);
  EXPECT_TRUE(world.GetAttribute("music").is_null());

  const std::vector<Entity*>& entities = world.GetEntityManager()->GetActiveEntities();
  // The entities come back in the order the file lists them.
  ASSERT_EQ(entities.size(), 3u);

  // A template entry: the tag only counts for inline entries
  Entity* crate = entities[0];
  EXPECT_THAT(componentNames(crate), UnorderedElementsAre("Transform", "Marker"));
  EXPECT_EQ(planar(crate->GetTransform()->position), Vector2(1, 2));
  EXPECT_EQ(crate->GetComponent<Marker>()->label, "crate");
  EXPECT_EQ(crate->GetTag(), "");
  EXPECT_EQ(world.GetEntityByTag("untagged"), nullptr);

  // An inline entry on a template: its Marker replaces the template's as a whole
  Entity* boxed = entities[1];
  EXPECT_EQ(world.GetEntityByTag("boxed"), boxed);
  EXPECT_THAT(componentNames(boxed), UnorderedElementsAre("Transform", "Marker"));
  EXPECT_EQ(planar(boxed->GetTransform()->position), Vector2(1, 2));
  EXPECT_EQ(boxed->GetComponent<Marker>()->label, "inline");
  // count is 0, not the template's value, because the inline Marker replaces the template's Marker
  // rather than merging with it.
  EXPECT_EQ(boxed->GetComponent<Marker>()->count, 0);

  // Inline without a template: the listed components and a default Transform
  Entity* loose = entities[2];
  EXPECT_THAT(componentNames(loose), UnorderedElementsAre("Transform", "Body"));
  EXPECT_EQ(loose->GetComponent<Body>()->mass, 2.0f);
  // Without a template, the Transform keeps its default position at the origin.
  EXPECT_EQ(planar(loose->GetTransform()->position), Vector2(0, 0));
}

TEST(EntityTemplates, DerivedComponentsWinAndBasesStandOnTheirOwn)
{
  FixtureWorld world;
  Entity* heavy = world.CreateEntity("HeavyCrate");
  EXPECT_THAT(componentNames(heavy), UnorderedElementsAre("Transform", "Marker", "Body"));
  // HeavyCrate's own Marker replaces Crate's as a whole, so its label is empty. The position still
  // comes from the base.
  EXPECT_EQ(heavy->GetComponent<Marker>()->count, 5);
  EXPECT_EQ(heavy->GetComponent<Marker>()->label, "");
  EXPECT_EQ(heavy->GetComponent<Body>()->mass, 9.0f);
  EXPECT_EQ(planar(heavy->GetTransform()->position), Vector2(1, 2));

  // Read as HeavyCrate's base first, the base still gives all of its own values
  EXPECT_TRUE(world.GetEntityManager()->GetSerializer().IsCached("Crate"));
  Entity* crate = world.CreateEntity("Crate");
  EXPECT_THAT(componentNames(crate), UnorderedElementsAre("Transform", "Marker"));
  // Reading Crate as a base did not change the cached Crate; it still gives count 1 and label
  // crate.
  EXPECT_EQ(crate->GetComponent<Marker>()->count, 1);
  EXPECT_EQ(crate->GetComponent<Marker>()->label, "crate");

  // Every entity gets components of its own
  EXPECT_NE(world.CreateEntity("HeavyCrate")->GetComponent<Marker>(), heavy->GetComponent<Marker>());
}

TEST(EntityTemplates, EachFileIsReadOncePerWorld)
{
  // The files are written into a folder under the working directory so they can be deleted partway
  // through the test.
  const std::filesystem::path folder = std::filesystem::absolute("ReadOnce");
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "Base.entity") << R"({ ".components": [{ ".type": "Marker", "label": "base" },
                                                              { ".type": "Body", "mass": 3 }] })";
  std::ofstream(folder / "Derived.entity")
      << R"({ ".base": "Base", ".components": [{ ".type": "Body", "mass": 4 }] })";

  World world;
  world.GetEntityManager()->SetTemplateFolder(folder.string() + "/");
  // This first creation reads both Derived and Base from disk.
  world.CreateEntity("Derived");
  // With the files gone, both templates can only come from the cache
  std::filesystem::remove_all(folder);
  Entity* derived = world.CreateEntity("Derived");
  Entity* base = world.CreateEntity("Base");
  // Derived inherits Marker from Base and overrides Body's mass.
  EXPECT_EQ(derived->GetComponent<Marker>()->label, "base");
  EXPECT_EQ(derived->GetComponent<Body>()->mass, 4.0f);
  EXPECT_EQ(base->GetComponent<Marker>()->label, "base");
  EXPECT_EQ(base->GetComponent<Body>()->mass, 3.0f);
  EXPECT_EQ(world.GetEntityManager()->GetSerializer().GetCachedCount(), 2u);

  // The cache belongs to its world
  World other;
  other.GetEntityManager()->SetTemplateFolder(folder.string() + "/");
  // A second world has its own empty cache, so reading the deleted file is fatal.
  EXPECT_VELMOR_FATAL(other.CreateEntity("Base"),
                      "Error loading text.\n- message: No such file or directory\n- file: " +
                          folder.string() + "/Base.entity");
}

TEST(EntityTemplates, ABaseChainThatLoopsStopsAndNamesTheChain)
{
  FixtureWorld world;
  // The message lists the chain from the requested template until it repeats, and a template that
  // is its own base loops at once.
  EXPECT_VELMOR_ASSERTION(world.CreateEntity("LoopA"),
                          "Entity template base chain loops: LoopA -> LoopB -> LoopA");
  EXPECT_VELMOR_ASSERTION(world.CreateEntity("LoopB"),
                          "Entity template base chain loops: LoopB -> LoopA -> LoopB");
  EXPECT_VELMOR_ASSERTION(world.CreateEntity("Selfish"),
                          "Entity template base chain loops: Selfish -> Selfish");
  // A template that fails is not cached.
  EXPECT_FALSE(world.GetEntityManager()->GetSerializer().IsCached("LoopA"));
}

TEST(ComponentObjects, BadEntriesStopWithTheirMessage)
{
  struct Case
  {
    const char* components;
    const char* message;
  };
  // A missing .type, a non-string .type and a non-object entry all give the same message. An
  // unknown name gets its own message even after a valid entry.
  for (const Case& c :
       std::vector<Case>{{R"([{ "count": 1 }])", "Invalid or missing component type."},
                         {R"([{ ".type": 7 }])", "Invalid or missing component type."},
                         {R"([5])", "Invalid or missing component type."},
                         {R"([{ ".type": "Marker" }, { ".type": "Nope" }])", "Unknown component type: Nope"}})
  {
    std::string error;
    const Json components = Json::parse(c.components, error);
    ASSERT_TRUE(error.empty()) << c.components;
    World world;
    EXPECT_VELMOR_ASSERTION(world.CreateEntityFromJson(Json(Json::object{{".components", components}})),
                            c.message);
  }

  Marker marker;
  // The component deserializer rejects a root that is not an object.
  EXPECT_VELMOR_ASSERTION(ComponentSerializer::Deserialize(Json(5), marker), "Root must be an object.");
}

TEST(ComponentObjects, OnlyMembersAreReadAndTheLastOfATypeWins)
{
  std::string error;
  // Keys that are not members, such as .base inside a component or colour, are skipped. The second
  // Marker replaces the first, so its label falls back to empty.
  const Json entry = Json::parse(R"({ ".components": [
      { ".type": "Marker", "count": 2, "label": "first" },
      { ".type": "Body", ".base": "Crate", "colour": "red" },
      { ".type": "Marker", "count": 3 } ] })",
                                 error);
  ASSERT_TRUE(error.empty());
  World world;
  Entity* entity = world.CreateEntityFromJson(entry);
  EXPECT_EQ(entity->GetComponent<Marker>()->count, 3);
  EXPECT_EQ(entity->GetComponent<Marker>()->label, "");
  EXPECT_EQ(entity->GetComponent<Body>()->mass, 1.0f);
  EXPECT_EQ(entity->GetComponent<Body>()->velocity, Vector2(0, 0));
}

// Like the support recorder, but without entity-removed and with no id after entity events.
struct EventLog
{
  explicit EventLog(EntityManager* manager) : manager(manager)
  {
    for (EntityManagerEvent event : {EM_COMPONENT_ADDED, EM_COMPONENT_REMOVED, EM_ENTITY_ADDED})
      manager->Connect(event, this, &EventLog::onEvent);
  }
  ~EventLog()
  {
    for (EntityManagerEvent event : {EM_COMPONENT_ADDED, EM_COMPONENT_REMOVED, EM_ENTITY_ADDED})
      manager->Disconnect(event, this, &EventLog::onEvent);
  }
  void onEvent(void*, EntityEventArgs* args)
  {
    static const char* names[] = {"added", "removed", "entity-added", "entity-removed"};
    entries.push_back(
        std::string(names[args->type]) +
        (args->component ? " " + ComponentRegistrar::Reflect(args->component->GetTypeID()).name : ""));
  }
  EntityManager* manager;
  std::vector<std::string> entries;
};

// The inline Marker quietly replaces the template's. The log holds one added Marker and no removed
// event, which shows the replacement happens before any component is announced.
TEST(ComponentObjects, ReplacedTemplateComponentsLeaveQuietly)
{
  std::string error;
  const Json entry =
      Json::parse(R"({ ".type": "HeavyCrate", ".components": [{ ".type": "Marker" }] })", error);
  FixtureWorld world;
  EventLog log(world.GetEntityManager());
  world.CreateEntityFromJson(entry);
  EXPECT_THAT(log.entries,
              UnorderedElementsAre("added Transform", "added Marker", "added Body", "entity-added"));
}
} // namespace
