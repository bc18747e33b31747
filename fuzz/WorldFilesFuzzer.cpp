// Feeds arbitrary bytes through the world and entity template readers. Failed checks throw (as in
// the tests), and a FailureException is a clean report of bad input; anything else that escapes,
// and every crash, sanitizer report, leak or hang, is a bug.
//
// The same bytes are written as "Assets/Worlds/Fuzz.world" and "Assets/Entities/Fuzz.entity", so
// a world can name the template "Fuzz" (itself) and a template can name itself as its base

#include <Velmor/Entity/Components/ComponentRegistrar.h>
#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/Systems/EntitySystem.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Math/Color.h>
#include <Velmor/Math/Range.h>
#include <Velmor/Math/Vector2.h>
#include <Velmor/Testing/Failure.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace Velmor;
using namespace Velmor::ECS;

namespace
{
// Members of every JSON form the serializers know, so member readers see hostile values too
struct FuzzValues : Component
{
  FuzzValues() : Component(ComponentRegistrar::ID<FuzzValues>()) {}
  int number = 0;
  float ratio = 0.0f;
  bool flag = false;
  std::string text;
  Vector2 offset;
  Color color;
  TimeSpan interval;
  Range range;
  std::vector<Color> palette;
};

struct FuzzMarker : Component
{
  FuzzMarker() : Component(ComponentRegistrar::ID<FuzzMarker>()) {}
  std::string label;
};

struct FuzzSystem : EntitySystem
{
  explicit FuzzSystem(World* world) : EntitySystem(world, 0) {}
};

VELMOR_REGISTER_COMPONENT(FuzzValues)
    .Member("number", &FuzzValues::number)
    .Member("ratio", &FuzzValues::ratio)
    .Member("flag", &FuzzValues::flag)
    .Member("text", &FuzzValues::text)
    .Member("offset", &FuzzValues::offset)
    .Member("color", &FuzzValues::color)
    .Member("interval", &FuzzValues::interval)
    .Member("range", &FuzzValues::range)
    .Member("palette", &FuzzValues::palette);
VELMOR_REGISTER_COMPONENT(FuzzMarker).Member("label", &FuzzMarker::label);
VELMOR_REGISTER_SYSTEM(FuzzSystem, false);

std::filesystem::path scratch;

void write(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size)
{
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void removeScratch()
{
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
}

// Runs one reader on a fresh world; only a FailureException is an expected way out
template <typename Read> void attempt(Read read)
{
  World world;
  world.GetEntityManager()->SetTemplateFolder("Assets/Entities/");
  try
  {
    read(world);
    world.Update(1.0f / 60.0f);
  }
  catch (const Testing::FailureException&)
  {
  }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  setenv("VELMOR_NO_CRASH_BOX", "1", 1);
  SetFailureHook([](const FailureInfo& info) { throw Testing::FailureException(info); });

  // A private folder: the readers take paths relative to the working directory, and every report
  // goes to an ErrorLog.txt that leads nowhere. In memory where possible: every input is written
  std::string folder = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  folder += "/velmor-fuzz-XXXXXX";
  if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0)
    std::abort();
  scratch = folder;
  std::atexit(removeScratch);
  std::filesystem::create_directories("Assets/Worlds");
  std::filesystem::create_directories("Assets/Entities");
  std::filesystem::create_symlink("/dev/null", "ErrorLog.txt");

  // A small fixed chain for inputs to build on
  const std::string crate = R"({".components": [{".type": "Transform", "position": {"x": 1}},
                                                 {".type": "FuzzMarker", "label": "crate"}]})";
  const std::string heavy = R"({".base": "Crate", ".components": [{".type": "FuzzValues", "number": 3}]})";
  write("Assets/Entities/Crate.entity", reinterpret_cast<const std::uint8_t*>(crate.data()), crate.size());
  write("Assets/Entities/HeavyCrate.entity", reinterpret_cast<const std::uint8_t*>(heavy.data()),
        heavy.size());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  write("Assets/Worlds/Fuzz.world", data, size);
  write("Assets/Entities/Fuzz.entity", data, size);

  attempt([](World& world) { world.Load("Assets/Worlds/Fuzz"); });
  attempt(
      [](World& world)
      {
        // Twice: the second entity comes from the template cache
        world.CreateEntity("Fuzz");
        world.CreateEntity("Fuzz");
        world.CreateEntity("HeavyCrate");
      });
  return 0;
}
