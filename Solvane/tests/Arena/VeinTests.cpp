// The veins over the arena: each hidden for a while, then fading in and out on its own schedule,
// drawn from the match's seeded random numbers

#include "GameTestSupport.h"

#include <Arena/VeinFXSystem.h>

#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Math/VelmorMath.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace GameTesting;

namespace
{
/// Each vein's opacity every 100 ms over the first 32 s of an arena whose random numbers start at
/// the seed: long enough for the longest pulse (10 s hidden, 10 s in, 10 s out)
std::vector<std::vector<float>> pulses(std::uint32_t seed)
{
  Math::SeedRand(seed);
  GameWorld game;
  game.world->Load("Assets/Worlds/Arena");
  VeinFXSystem* veins = game.world->GetSystemManager()->GetSystem<VeinFXSystem>();
  std::vector<Renderable*> renderables;
  for (int i = 0; i < 2; ++i)
  {
    Entity* vein = game.world->GetEntityUnique(veins->GetVein(i));
    EXPECT_NE(vein, nullptr);
    Renderable* renderable = vein->GetComponent<Renderable>();
    EXPECT_EQ(renderable->GetLayer(), -19);
    // Shown at 1.5 times its repeat, the picture still sits in the middle of its quad
    EXPECT_EQ(renderable->GetTextureScale(), Vector2(1.5f, 1.5f));
    EXPECT_EQ(renderable->GetTextureOffset() + renderable->GetTextureEnd(), Vector2(1.0f, 1.0f));
    renderables.push_back(renderable);
  }
  std::vector<std::vector<float>> alphas(2);
  for (int frame = 0; frame < 320; ++frame)
  {
    for (int i = 0; i < 2; ++i)
      alphas[i].push_back(renderables[i]->GetTint().a);
    game.Frames(5, 20);
  }
  return alphas;
}

TEST(Veins, EachFadesInAndOutOnItsOwnTheSameWayForTheSameSeed)
{
  const std::vector<std::vector<float>> first = pulses(7);
  for (const std::vector<float>& alpha : first)
  {
    EXPECT_EQ(alpha.front(), 0.0f) << "hidden at first";
    // At least 5 s hidden before the first pulse
    EXPECT_EQ(*std::max_element(alpha.begin(), alpha.begin() + 50), 0.0f);
    const auto peak = std::find_if(alpha.begin(), alpha.end(), [](float a) { return a > 0.95f; });
    ASSERT_NE(peak, alpha.end()) << "fully in at the top of the pulse";
    EXPECT_EQ(*std::min_element(peak, alpha.end()), 0.0f) << "and gone again";
  }
  EXPECT_NE(first[0], first[1]) << "each on its own schedule";
  EXPECT_EQ(pulses(7), first);
  EXPECT_NE(pulses(8), first);
}
} // namespace
