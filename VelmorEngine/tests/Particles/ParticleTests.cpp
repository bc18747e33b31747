// Emitters, effects and their JSON, run in a real world with the real timers and tweens. Frames are
// stepped with an injected clock; particle templates are written to a temporary folder

#include <Velmor/Application/Application.h>
#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Particles/Effects/OrbitEffect.h>
#include <Velmor/Particles/Effects/SetterEffects.h>
#include <Velmor/Particles/ParticleEffectRegistrar.h>
#include <Velmor/Particles/ParticleEffectSerializer.h>
#include <Velmor/Particles/ParticleEmitter.h>
#include <Velmor/Systems/Utilities/TimerManager.h>
#include <Velmor/Systems/Utilities/TweenManager.h>
#include <Velmor/Testing/Failure.h>

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Velmor;
using namespace Velmor::ECS;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace
{
// Parses the text and records a test failure, naming the text, if the parser reports an error. The
// returned value is used either way.
Json parse(const std::string& text)
{
  std::string error;
  Json json = Json::parse(text, error);
  EXPECT_EQ(error, "") << text;
  return json;
}

class Particles : public ::testing::Test
{
protected:
  // Builds the application with no target frame rate and adds timers and tweens as its systems. It
  // writes a 'Spark' template that holds only a Renderable into a folder under the working
  // directory, and points the world's entity manager at that folder.
  Particles()
  {
    app.SetTargetFPS(0);
    // Time comes only from `now`, so nothing advances except what frame() adds. The second
    // callback ignores its argument.
    app.SetClock([this] { return now; }, [](std::uint32_t) {});
    app.AddSystem<TimerManager>();
    app.AddSystem<TweenManager>();
    folder = std::filesystem::current_path() / "particle-templates";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Spark.entity") << R"({ ".components": [{ ".type": "Renderable" }] })";
    world = std::make_unique<World>();
    // A new World does not keep this setting, so tests that recreate the world call it again.
    world->GetEntityManager()->SetTemplateFolder(folder.string() + "/");
  }

  /// An entity with the emitter read from `emitterJson` (members of a "ParticleEmitter" entry)
  Entity* makeEmitter(const std::string& emitterJson)
  {
    Json emitter = parse(emitterJson);
    Json::object members = emitter.object_items();
    // Any ".type" given in the text is overwritten, so callers pass only the emitter's own
    // members.
    members[".type"] = "ParticleEmitter";
    return world->CreateEntityFromJson(Json::object{{".components", Json::array{Json(members)}}});
  }

  /// One frame: timers and tweens, then the world
  void frame(std::uint32_t milliseconds)
  {
    // `now` must move before RunFrame so that timers and tweens see the new time. The world is
    // then stepped by the same span in seconds.
    now += milliseconds;
    app.RunFrame();
    world->Update(static_cast<float>(milliseconds) / 1000.0f);
  }

  // A particle is any entity with a Renderable and no ParticleEmitter; the Spark template supplies
  // the Renderable.
  std::vector<Entity*> particles() const
  {
    Filter filter;
    filter.All<Renderable>().Exclude<ParticleEmitter>();
    return world->GetEntities(filter);
  }

  std::uint32_t now = 0;
  Application app{0, nullptr};
  std::filesystem::path folder;
  std::unique_ptr<World> world;
};

// One emitter configuration, stepped `frames` times by `frameMs`, together with the frames
// expected to produce particles.
struct TimingCase
{
  const char* name;
  const char* emitter;
  std::uint32_t frameMs;
  int frames;
  /// (frame number from 1, particles made in it)
  std::vector<std::pair<int, int>> emissions;
};

TEST_F(Particles, EmittersKeepTheirTimingAndDropTheRemainders)
{
  // Burst: 63 × 16 ms = 1008 ms, and because the 8 ms overshoot is dropped, every burst needs
  // another 63 frames (63, 126, 189) instead of drifting earlier. Long frames: rate 10 over 1000
  // ms gives 100 ms steps, so a 250 ms frame holds two whole steps and the 50 ms left over is
  // dropped.
  const TimingCase cases[] = {
      // Timer −8 ms on frame 63; the overshoot is dropped at each reset
      {"burst",
       R"({"entity_name": "Spark", "rate": 5, "interval": 1000, "type": 0})",
       16,
       200,
       {{63, 5}, {126, 5}, {189, 5}}},
      // Step 250 ms: 300 ms have passed on every third frame and the extra 50 ms are dropped, so the
      // fourth particle comes at 1.2 s, when the timer also starts over
      {"spread",
       R"({"entity_name": "Spark", "rate": 4, "interval": 1000, "type": 1})",
       100,
       16,
       {{3, 1}, {6, 1}, {9, 1}, {12, 1}, {15, 1}}},
      // Frames longer than a step make several particles at once
      {"spread, long frames",
       R"({"entity_name": "Spark", "rate": 10, "interval": 1000, "type": 7})",
       250,
       4,
       {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
  };
  for (const TimingCase& test : cases)
  {
    SCOPED_TRACE(test.name);
    // A fresh world per case keeps the previous case's emitter and particles out of the count.
    world = std::make_unique<World>();
    world->GetEntityManager()->SetTemplateFolder(folder.string() + "/");
    makeEmitter(test.emitter);
    std::vector<std::pair<int, int>> emissions;
    std::size_t seen = 0;
    for (int i = 1; i <= test.frames; ++i)
    {
      frame(test.frameMs);
      // No effects are set and the template has no life span, so the count only grows. Each
      // changed frame records how many particles it added.
      const std::size_t count = particles().size();
      if (count != seen)
        emissions.emplace_back(i, static_cast<int>(count - seen));
      seen = count;
    }
    EXPECT_EQ(emissions, test.emissions);
  }
}

// The world is stepped directly, without frame(), so the application clock and its timers stand
// still while the emitter still bursts on the world's step time alone. The gap between bursts is
// 36 steps × 6.94 ms = 250 ms; with 6 ms per step it would take 42 steps.
TEST_F(Particles, EmittersCountEveryStepWhole)
{
  // Steps of 1/144 s count 6.94 ms each, not 6: the first burst comes after a second of steps, the
  // next 250 ms later, as the physics of the same world counts them
  makeEmitter(R"({"entity_name": "Spark", "rate": 1, "interval": 250, "type": 0})");
  std::vector<int> bursts;
  std::size_t seen = 0;
  for (int step = 1; step <= 200; ++step)
  {
    world->Update(1.0f / 144.0f);
    if (particles().size() != seen)
      bursts.push_back(step);
    seen = particles().size();
  }
  EXPECT_EQ(bursts, (std::vector<int>{144, 180}));
}

// With emit false, ten frames make nothing, yet Emit still creates particles on demand.
TEST_F(Particles, DirectEmitIgnoresTheSwitchButNotADeletion)
{
  Entity* entity = makeEmitter(R"({"entity_name": "Spark", "interval": 16, "emit": false})");
  auto* emitter = entity->GetComponent<ParticleEmitter>();
  for (int i = 0; i < 10; ++i)
    frame(16);
  EXPECT_TRUE(particles().empty());

  emitter->Emit(3);
  EXPECT_EQ(particles().size(), 3u);

  // No frame runs between the deletion and the second Emit, so the emitter must already refuse to
  // emit at this point.
  entity->Delete();
  emitter->Emit(3);
  EXPECT_EQ(particles().size(), 3u);
}

struct TintCase
{
  const char* name;
  const char* effect;
  /// (milliseconds after birth, expected tint)
  std::vector<std::pair<int, Color>> tints;
};

TEST_F(Particles, ColourEffectsTintParticlesInTwoPhases)
{
  // A default Color is white, and empty colour lists leave the particle white.
  const Color red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1), white;
  // Two-phase timeline for each setting of 100 ms: red held to 100 ms, blend to green by 200,
  // green held to 300, blend to blue by 400. So 150 ms is halfway, at (0.5, 0.5, 0), and 350 ms is
  // at (0, 0.5, 0.5).
  const TintCase cases[] = {
      {"setter, empty list", R"({".type": "ColorSetterEffect", "colors": []})", {{0, white}, {100, white}}},
      {"setter, one colour",
       R"({".type": "ColorSetterEffect", "colors": [{"r": 0, "g": 1, "b": 0, "a": 1}]})",
       {{0, green}}},
      {"phases, empty lists",
       R"({".type": "MoveToColorEffect", "start": [], "middle": [], "end": [], "first_delay": 100,
           "first_duration": 100, "second_delay": 100, "second_duration": 100})",
       {{0, white}, {150, white}, {350, white}, {500, white}}},
      {"phases",
       R"({".type": "MoveToColorEffect", "start": [{"r": 1, "g": 0, "b": 0, "a": 1}],
           "middle": [{"r": 0, "g": 1, "b": 0, "a": 1}], "end": [{"r": 0, "g": 0, "b": 1, "a": 1}],
           "first_delay": 100, "first_duration": 100, "second_delay": 100, "second_duration": 100})",
       {{0, red},
        {100, red},
        {150, Color(0.5f, 0.5f, 0)},
        {200, green},
        {300, green},
        {350, Color(0, 0.5f, 0.5f)},
        {400, blue},
        {600, blue}}},
  };
  for (const TintCase& test : cases)
  {
    SCOPED_TRACE(test.name);
    // The effect's JSON is spliced into the effects array. Emit is false, so only the single Emit
    // below creates a particle.
    Entity* entity = makeEmitter(std::string(R"({"entity_name": "Spark", "emit": false, "effects": [)") +
                                 test.effect + "]}");
    entity->GetComponent<ParticleEmitter>()->Emit(1);
    // Particles from earlier cases were deleted and a frame was run, so the new particle is the
    // only one.
    Entity* particle = particles().back();
    int elapsed = 0;
    for (const auto& [at, tint] : test.tints)
    {
      // `elapsed` carries across samples, so frames of 10 ms are only added up to each sample time
      // and never replayed.
      for (; elapsed < at; elapsed += 10)
        frame(10);
      const Color actual = particle->GetComponent<Renderable>()->GetTint();
      EXPECT_NEAR(actual.r, tint.r, 1e-4f) << at << " ms";
      EXPECT_NEAR(actual.g, tint.g, 1e-4f) << at << " ms";
      EXPECT_NEAR(actual.b, tint.b, 1e-4f) << at << " ms";
    }
    entity->Delete();
    for (Entity* old : particles())
      old->Delete();
    // This frame lets the world remove the deleted emitter and particles before the next case.
    frame(10);
  }
}

TEST_F(Particles, LifeSpanDeletesTheParticle)
{
  Entity* entity = makeEmitter(
      R"({"entity_name": "Spark", "emit": false, "effects": [{".type": "LifeSpanEffect", "life_span": 100}]})");
  entity->GetComponent<ParticleEmitter>()->Emit(2);
  // The unique ID is kept instead of the pointer so that the lookup can be checked after the
  // particle is gone.
  const std::uint32_t id = particles().front()->GetUniqueID();
  // Nine frames make 90 ms, still under the 100 ms life span. The tenth frame reaches 100 ms and
  // both particles go.
  for (int i = 0; i < 9; ++i)
    frame(10);
  EXPECT_EQ(particles().size(), 2u);
  frame(10);
  EXPECT_TRUE(particles().empty());
  EXPECT_EQ(world->GetEntityUnique(id), nullptr);
}

TEST_F(Particles, OrbitCirclesTheBirthCentreWhileItsRadiusChanges)
{
  Entity* entity = makeEmitter(
      R"({"entity_name": "Spark", "emit": false, "effects": [{".type": "OrbitEffect", "start": {"min": 2, "max": 2},
          "middle": {"min": 4, "max": 4}, "end": {"min": 6, "max": 6}, "first_duration": 100,
          "second_duration": 100, "speed": 3}]})");
  entity->GetTransform()->SetPosition(Vector2(10, 20));
  entity->GetTransform()->SetScale(Vector3(0.5f, 0.5f, 1));
  entity->GetComponent<ParticleEmitter>()->Emit(1);
  Entity* particle = particles().back();
  // The emitter moves away; the orbit keeps its centre
  entity->GetTransform()->SetPosition(Vector2(-50, 0));

  auto distance = [&]
  {
    const Vector3& p = particle->GetTransform()->position;
    // Distance is measured from (10, 20), where the emitter stood when the particle was born.
    return std::hypot(p.x - 10, p.y - 20);
  };
  // Radii are scaled by the emitter's 0.5: start 2 gives 1 at birth, middle 4 gives 2 after 100
  // ms, and end 6 gives 3 after 200 ms.
  EXPECT_FLOAT_EQ(particle->GetComponent<OrbitData>()->radius, 1.0f);
  EXPECT_NEAR(distance(), 1.0f, 1e-4f);
  for (int i = 0; i < 10; ++i)
    frame(10);
  EXPECT_FLOAT_EQ(particle->GetComponent<OrbitData>()->radius, 2.0f);
  for (int i = 0; i < 10; ++i)
    frame(10);
  EXPECT_FLOAT_EQ(particle->GetComponent<OrbitData>()->radius, 3.0f);
  EXPECT_NEAR(distance(), 3.0f, 1e-3f);
}

TEST_F(Particles, PositionEffectsUseTheEmitterPlacement)
{
  Entity* entity = makeEmitter(
      R"({"entity_name": "Spark", "emit": false, "effects": [
          {".type": "PositionSetterEffect", "randomizer": {"min": 1, "max": 1}},
          {".type": "ScaleSetterEffect", "randomizer": {"min": 3, "max": 3}}]})");
  entity->GetTransform()->SetPosition(Vector2(5, 6));
  entity->GetTransform()->SetScale(Vector3(2, 2, 1));
  entity->GetComponent<ParticleEmitter>()->Emit(1);
  const Transform* particle = particles().back()->GetTransform();
  // The offset 1 is scaled by the emitter's scale of 2 and added to its position (5, 6), giving
  // (7, 8). The scale 3 × 2 gives 6.
  EXPECT_FLOAT_EQ(particle->position.x, 7.0f);
  EXPECT_FLOAT_EQ(particle->position.y, 8.0f);
  EXPECT_FLOAT_EQ(particle->scale.x, 6.0f);
  EXPECT_FLOAT_EQ(particle->scale.y, 6.0f);
}

TEST_F(Particles, CopiesCloneEffectsAndJsonRoundTrips)
{
  Entity* entity = makeEmitter(
      R"({"entity_name": "Spark", "rate": 3, "interval": 250, "type": 1, "color": {"r": 1, "g": 0.5, "b": 0, "a": 1},
          "effects": [{".type": "LifeSpanEffect", "life_span": 700, "ignored": true},
                      {".type": "BeamEffect", "randomizer": {"min": 0, "max": 1}, "width": 2, "density": 4}]})");
  auto* emitter = entity->GetComponent<ParticleEmitter>();
  // Each effect keeps a pointer back to the emitter that owns it.
  EXPECT_EQ(emitter->effects[0]->GetEmitter(), emitter);
  // effectTypes is the OR of every effect's type bit.
  EXPECT_EQ(emitter->effectTypes, emitter->effects[0]->GetTypeBit() | emitter->effects[1]->GetTypeBit());
  // The unknown member "ignored" is dropped on reading, so serialising gives back only .type and
  // life_span.
  EXPECT_EQ(ParticleEffectSerializer::Serialize(*emitter->effects[0]).dump(),
            parse(R"({".type": "LifeSpanEffect", "life_span": 700})").dump());

  // A copy made through the registrar holds its own effect objects, yet every reflected member
  // serialises the same as the original's.
  std::unique_ptr<Component> copy(ComponentRegistrar::Copy(*emitter));
  auto* copied = static_cast<ParticleEmitter*>(copy.get());
  ASSERT_EQ(copied->effects.size(), 2u);
  EXPECT_NE(copied->effects[0].get(), emitter->effects[0].get());
  const ComponentType& type = ComponentRegistrar::Reflect(emitter->GetTypeID());
  for (const auto& [name, member] : type.members)
    EXPECT_EQ(member.Serialize(*copied).dump(), member.Serialize(*emitter).dump()) << name;
  EXPECT_EQ(type.FindMember("type")->Serialize(*copied).int_value(), 1);
}

TEST_F(Particles, RegistrarKnowsTheElevenEffectsInOrder)
{
  const char* names[] = {"ColorSetterEffect",    "TextureSetterEffect", "LifeSpanEffect",
                         "PositionSetterEffect", "ScaleSetterEffect",   "BeamEffect",
                         "MoveToPositionEffect", "MoveToCircleEffect",  "MoveToScaleEffect",
                         "MoveToColorEffect",    "OrbitEffect"};
  for (int id = 0; id < 11; ++id)
  {
    const ParticleEffectType& type = ParticleEffectRegistrar::Reflect(static_cast<ParticleEffectTypeID>(id));
    EXPECT_EQ(type.name, names[id]);
    // Each type's bit is 1 shifted by its ID, so the IDs follow this order from 0 to 10.
    EXPECT_EQ(type.bit, std::uint64_t{1} << id);
  }
  EXPECT_THAT(ParticleEffectRegistrar::Reflect(ParticleEffectRegistrar::ID<OrbitEffect>()).members.size(),
              8u);

  EXPECT_VELMOR_FATAL(ParticleEffectRegistrar::Reflect(200), "Type doesn't exist or isn't registered.");
  EXPECT_VELMOR_FATAL(
      ParticleEffectRegistrar::AddMember(ParticleEffectRegistrar::ID<LifeSpanEffect>(), "life_span", {}),
      "Member already registered.");
  EXPECT_VELMOR_FATAL(ParticleEffectRegistrar::AddMember(200, "x", {}),
                      "Particle effect type not registered.");
  // Filler types fill every slot left up to MaxParticleEffectTypes, so the next Add is the one
  // that passes the limit.
  for (int i = ParticleEffectRegistrar::GetTypeCount(); i < MaxParticleEffectTypes; ++i)
    ParticleEffectRegistrar::Add("Filler" + std::to_string(i), nullptr, nullptr);
  EXPECT_VELMOR_FATAL(ParticleEffectRegistrar::Add("OneTooMany", nullptr, nullptr),
                      "Maximum number of particle effect types exceeded.");
}

TEST_F(Particles, BadEmittersFailNamingTheirTemplate)
{
  // Wrong JSON shapes fail fatally. Invalid values, unknown effects and effects with no .type fail
  // with an assertion whose message names the template and, for effects, the index.
  constexpr FailureKind Fatal = FailureKind::FatalError, Assertion = FailureKind::Assertion;
  const struct
  {
    const char* json;
    FailureKind kind;
    const char* message;
  } cases[] = {
      {R"({"entity_name": "Spark", "effects": {}})", Fatal, "effects must be an array."},
      {R"({"entity_name": "Spark", "effects": [3]})", Fatal, "Root must be an object."},
      {R"({"entity_name": "Spark", "type": "1"})", Fatal,
       "Interval type must be serialized as an integer value."},
      {R"({"entity_name": "Spark", "type": 1.5})", Fatal,
       "Interval type must be serialized as an integer value."},
      {R"({"entity_name": "Spark", "effects": [{"life_span": 3}]})", Assertion,
       "Particle emitter of 'Spark': effect 0: Particle effect without a \".type\" name."},
      {R"({"entity_name": "Spark", "effects": [{".type": "LifeSpanEffect"}, {".type": "Sparkle"}]})",
       Assertion, "Particle emitter of 'Spark': effect 1: Unknown particle effect type 'Sparkle'."},
      {R"({"entity_name": "Spark", "type": 1, "rate": 0})", Assertion,
       "Particle emitter of 'Spark': a Spread emitter needs a rate of at least 1 and an interval of at least "
       "rate milliseconds (rate 0, interval 1000 ms)."},
      {R"({"entity_name": "Spark", "type": 1, "rate": 20, "interval": 10})", Assertion,
       "Particle emitter of 'Spark': a Spread emitter needs a rate of at least 1 and an interval of at least "
       "rate milliseconds (rate 20, interval 10 ms)."},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.json);
    EXPECT_VELMOR_FAILURE(makeEmitter(c.json), c.kind, c.message);
  }

  // Rates changed by game code are caught before the division
  Entity* entity = makeEmitter(R"({"entity_name": "Spark", "type": 1, "rate": 2})");
  // A rate changed after loading is checked on the next update. The message shows the default
  // interval of 1000 ms.
  entity->GetComponent<ParticleEmitter>()->rate = 0;
  EXPECT_VELMOR_ASSERTION(frame(16),
                          "Particle emitter of 'Spark': a Spread emitter needs a rate of at least 1 and "
                          "an interval of at least rate milliseconds (rate 0, interval 1000 ms).");
}
} // namespace
