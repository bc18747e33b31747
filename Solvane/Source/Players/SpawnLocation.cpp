/*
 * Reads the spawn locations array into spawn locations, one per item in order. Each vector's x and
 * y become the position, and its z becomes the facing angle.
 */
#include <Players/SpawnLocation.h>

#include <Velmor/Math/Vector3.h>
#include <Velmor/Utilities/JsonSerializer.h>

std::vector<SpawnLocation> ReadSpawnLocations(const Velmor::Json& json)
{
  std::vector<SpawnLocation> locations;
  for (const Velmor::Json& item : json.array_items())
  {
    Velmor::Vector3 value;
    Velmor::JsonSerializer<Velmor::Vector3>::Deserialize(item, value);
    locations.push_back({value.x, value.y, value.z});
  }
  return locations;
}
