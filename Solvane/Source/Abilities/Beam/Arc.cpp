#include <Abilities/Beam/Arc.h>

#include <Abilities/Beam/BeamSegment.h>

#include <Velmor/Math/VelmorMath.h>

#include <algorithm>
#include <vector>

using namespace Velmor;
using namespace Velmor::ECS;

void DrawArc(World* world, const Vector2& from, const Vector2& to, float width, const Color& colour,
             TimeSpan duration)
{
  const Vector2 tangent = to - from;
  const float length = tangent.Length();
  const Vector2 normal = length > 0.0f ? Vector2(-tangent.y, tangent.x) / length : Vector2();

  const int bends = static_cast<int>(length * 0.5f);
  std::vector<float> along(static_cast<std::size_t>(bends));
  for (float& at : along)
    at = static_cast<float>(Math::Rand()) / static_cast<float>(Math::RandMax);
  std::sort(along.begin(), along.end());

  Vector2 previous = from;
  if (bends >= 2)
  {
    // The wander of each bend is held to the one before in proportion to the gap between them,
    // so close bends stay close and the line reads as one stroke, not as noise
    const float stiffness = length * 0.01f;
    float offset = 0.0f;
    for (std::size_t i = 1; i < along.size(); ++i)
    {
      const float scale = stiffness * (along[i] - along[i - 1]);
      const float envelope = along[i] > 0.95f ? 2.0f * (1.0f - along[i]) : 1.0f;
      float x = static_cast<float>(Math::Rand()) / 163.835f - 100.0f;
      x = x - (x - offset) * (1.0f - scale);
      x *= envelope;
      offset = x;
      const Vector2 point = from + tangent * along[i] + normal * x;
      DrawBeamSegment(world, previous, point, width, colour, duration);
      previous = point;
    }
  }
  DrawBeamSegment(world, previous, to, width, colour, duration);
}
