#include <Arena/VeinFXSystem.h>

#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/Managers/SystemManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Math/VelmorMath.h>

using namespace Velmor;
using namespace Velmor::ECS;

VELMOR_REGISTER_SYSTEM(VeinFXSystem, false);

const Color VeinFXSystem::Opaque(1.0f, 0.0f, 0.3f, 1.0f);
const Color VeinFXSystem::Clear(1.0f, 0.0f, 0.3f, 0.0f);

namespace
{
/// From a to b, in the game's usual scaling of Rand
float draw(float a, float b)
{
  return a + static_cast<float>(Math::Rand()) / (32767.0f / (b - a));
}

// The overlays' texture is shown at 1.5 times its repeat; shifted by half the surplus, the
// picture stays centred on its quad, which the templates make 1.5 times as wide
const Vector2 TextureScale(1.5f, 1.5f);
const Vector2 CentredOffset(-0.25f, -0.25f);
} // namespace

VeinFXSystem::VeinFXSystem(World* world) : EntitySystem(world, 0) {}

void VeinFXSystem::OnInitialize()
{
  world_->GetSystemManager()->Connect(SM_WORLD_LOADED, this, &VeinFXSystem::onWorldLoaded);
}

void VeinFXSystem::OnRemove()
{
  world_->GetSystemManager()->Disconnect(SM_WORLD_LOADED, this, &VeinFXSystem::onWorldLoaded);
  timers_.Clear();
  tweens_.Clear();
}

void VeinFXSystem::onWorldLoaded(void*, EventArgs*)
{
  const char* templates[] = {"veins_1", "veins_2"};
  for (int i = 0; i < 2; ++i)
  {
    Entity* vein = world_->CreateEntity(templates[i]);
    veins_[i] = vein->GetUniqueID();
    Renderable* renderable = vein->GetComponent<Renderable>();
    renderable->SetTextureOffset(CentredOffset);
    renderable->SetTextureScale(TextureScale);
    startPulse(renderable);
  }
}

void VeinFXSystem::startPulse(Renderable* vein)
{
  vein->SetTint(Clear);
  timers_.Create(TimeSpan::FromSeconds(draw(5.0f, 10.0f))).Completed([this, vein] { pulse(vein); });
}

void VeinFXSystem::pulse(Renderable* vein)
{
  // The fade out's length is drawn first
  const float fadeOut = draw(2.0f, 10.0f);
  const float fadeIn = draw(2.0f, 10.0f);
  auto tint = [vein](const Color& colour) { vein->SetTint(colour); };
  tweens_.Create()
      .BeginGroup()
      .Property<Color>(tint, Clear, Opaque, TimeSpan::FromSeconds(fadeIn))
      .EndGroup()
      .BeginGroup()
      .Property<Color>(tint, Opaque, Clear, TimeSpan::FromSeconds(fadeOut))
      .EndGroup()
      .Call([this, vein] { startPulse(vein); });
}
