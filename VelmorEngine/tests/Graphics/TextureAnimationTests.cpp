// Texture and animation rules that need no GL context: sizes, formats, the size bound, loading
// headless, the JSON forms, and the frame arithmetic of sprite sheets

#include <Velmor/Entity/Managers/EntityManager.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/Animation.h>
#include <Velmor/Graphics/Renderable.h>
#include <Velmor/Graphics/Texture2D.h>
#include <Velmor/Testing/Failure.h>

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <thread>
#include <vector>

using namespace Velmor;

namespace
{
// Writes a blank image of the given size and pixel format to fixtures/name and returns that
// relative path. Indexed formats get a two-entry black-and-white palette and are saved as BMP;
// every other format is saved as PNG through SDL_image.
std::string writeImage(const std::string& name, int width, int height, Uint32 format)
{
  std::filesystem::create_directories("fixtures");
  const std::string path = "fixtures/" + name;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 0, format);
  if (SDL_ISPIXELFORMAT_INDEXED(format))
  {
    const SDL_Color colors[2] = {{0, 0, 0, 255}, {255, 255, 255, 255}};
    SDL_SetPaletteColors(surface->format->palette, colors, 0, 2);
    SDL_SaveBMP(surface, path.c_str());
  }
  else
    IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  return path;
}

// Writes text to fixtures/name, replacing any earlier file there. The temporary stream is closed
// at the end of its statement, so the file is complete before the path is returned.
std::string writeText(const std::string& name, const std::string& text)
{
  std::filesystem::create_directories("fixtures");
  const std::string path = "fixtures/" + name;
  std::ofstream(path) << text;
  return path;
}

// gtest builds a new fixture for each test, so each test loads through its own ContentManager, and
// a second load of one path returns the cached object.
struct ContentTest : ::testing::Test
{
  ContentManager content;
};
} // namespace

// Without driver support, each axis rounds up on its own to the next power of two: 300 goes to 512
// and 200 to 256. 64 stays 64 while 65 goes to 128, and 1 stays 1. With support, the image size
// comes back as given.
TEST(Texture2D, SizeIsPaddedToPowersOfTwoOnlyWithoutDriverSupport)
{
  const struct
  {
    Vector2 image;
    bool nonPowerOfTwo;
    Vector2 expected;
  } cases[] = {
      {{1, 1}, false, {1, 1}},
      {{300, 200}, false, {512, 256}},
      {{300, 200}, true, {300, 200}},
      {{64, 65}, false, {64, 128}},
  };
  for (const auto& c : cases)
  {
    const Vector2 size = Texture2D::TextureSize(c.image, c.nonPowerOfTwo);
    EXPECT_EQ(size.x, c.expected.x);
    EXPECT_EQ(size.y, c.expected.y);
  }
}

// The bound is exclusive: 1023 passes, and 1024 on either axis is fatal. The message reports the
// limit as a square.
TEST(Texture2D, SizeBoundIsStrict)
{
  Texture2D::CheckSize({1023, 1023}, 1024);
  EXPECT_VELMOR_FATAL(Texture2D::CheckSize({1024, 16}, 1024),
                      "Texture size too large (1024, 16) max is (1024, 1024).");
  EXPECT_VELMOR_FATAL(Texture2D::CheckSize({16, 2048}, 1024),
                      "Texture size too large (16, 2048) max is (1024, 1024).");
}

// The GL format follows the surface's channel order: ABGR8888 maps to GL_RGBA, ARGB8888 to
// GL_BGRA, RGB24 to GL_RGB and BGR24 to GL_BGR. A paletted surface is fatal, and the file name
// passed in appears only after the newline of that message.
TEST(Texture2D, PixelFormatFollowsTheRedMask)
{
  const struct
  {
    Uint32 format;
    unsigned expected;
  } cases[] = {{SDL_PIXELFORMAT_ABGR8888, GL_RGBA},
               {SDL_PIXELFORMAT_ARGB8888, GL_BGRA},
               {SDL_PIXELFORMAT_RGB24, GL_RGB},
               {SDL_PIXELFORMAT_BGR24, GL_BGR}};
  for (const auto& c : cases)
  {
    // Only the format is read, so a 2x2 surface is enough.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 0, c.format);
    EXPECT_EQ(Texture2D::PixelFormat(surface, "x.png"), c.expected) << SDL_GetPixelFormatName(c.format);
    SDL_FreeSurface(surface);
  }
  SDL_Surface* paletted = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 0, SDL_PIXELFORMAT_INDEX8);
  EXPECT_VELMOR_FATAL(Texture2D::PixelFormat(paletted, "x.png"), "Unsupported texture format.\nx.png");
  SDL_FreeSurface(paletted);
}

TEST_F(ContentTest, TexturesLoadHeadlessWithTheirImageSizeAndAreShared)
{
  const std::string path = writeImage("sheet.png", 300, 200, SDL_PIXELFORMAT_ABGR8888);
  // With no GL context the load still reads the image: the size stays 300x200, no GL texture name
  // is made (0), the name is the path, and reloading the path gives back the same pointer.
  Texture2D* texture = content.Load<Texture2D>(path);
  EXPECT_EQ(texture->GetImageSize().x, 300);
  EXPECT_EQ(texture->GetImageSize().y, 200);
  EXPECT_EQ(texture->GetSize().x, 300);
  EXPECT_EQ(texture->GetGLTextureName(), 0u);
  EXPECT_EQ(texture->GetName(), path);
  EXPECT_EQ(content.Load<Texture2D>(path), texture);
  texture->SetFilter(NearestFilter);
  EXPECT_EQ(texture->GetFilter(), NearestFilter);

  const std::string paletted = writeImage("paletted.bmp", 4, 4, SDL_PIXELFORMAT_INDEX8);
  // A loader failure is fatal with a fixed first line, then a newline and the path. An unreadable
  // format and a missing file get different first lines.
  EXPECT_VELMOR_FATAL(content.Load<Texture2D>(paletted), "Unsupported texture format.\n" + paletted);
  EXPECT_VELMOR_FATAL(content.Load<Texture2D>("fixtures/missing.png"),
                      "Failed to load texture.\nfixtures/missing.png");
}

TEST(Texture2D, RenderablesChangeTexturesWithoutAGLContext)
{
  // Headless, every texture's GL name is 0: a change must still take
  Texture2D first("first"), second("second");
  ECS::World world;
  ECS::Entity* entity = world.CreateEntity();
  auto* renderable = new Renderable();
  world.GetEntityManager()->AddComponent(entity, renderable);
  renderable->SetTexture(&first);
  renderable->SetTexture(&second);
  EXPECT_EQ(renderable->GetTexture(), &second);
  // Setting nullptr clears the texture and does not keep the previous one.
  renderable->SetTexture(nullptr);
  EXPECT_EQ(renderable->GetTexture(), nullptr);
}

// Four threads each make and destroy 200 textures and keep their serial numbers. 800 distinct
// values means no two textures, even on different threads, shared a number. Each list is written
// by one thread only and read after every join.
TEST(Texture2D, SerialNumbersAreDistinctAcrossThreads)
{
  std::vector<std::vector<std::uint64_t>> serials(4);
  std::vector<std::thread> threads;
  for (auto& list : serials)
    threads.emplace_back(
        [&list]
        {
          for (int i = 0; i < 200; ++i)
            list.push_back(Texture2D("t").GetSerialNumber());
        });
  for (auto& thread : threads)
    thread.join();
  std::set<std::uint64_t> distinct;
  for (const auto& list : serials)
    distinct.insert(list.begin(), list.end());
  EXPECT_EQ(distinct.size(), 800u);
}

TEST_F(ContentTest, TextureJson)
{
  const std::string a = writeImage("a.png", 4, 4, SDL_PIXELFORMAT_ABGR8888);
  const std::string b = writeImage("b.png", 8, 4, SDL_PIXELFORMAT_RGB24);

  // A non-null pointer that is never dereferenced. Seeing it turn into nullptr proves that
  // deserializing null writes the target.
  Texture2D* texture = reinterpret_cast<Texture2D*>(1);
  JsonSerializer<Texture2D*>::Deserialize(Json(), texture);
  EXPECT_EQ(texture, nullptr);
  EXPECT_TRUE(JsonSerializer<Texture2D*>::Serialize(texture).is_null());
  // A path string loads through the content manager, and serializing the texture gives that same
  // path back.
  JsonSerializer<Texture2D*>::Deserialize(Json(a), texture);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(JsonSerializer<Texture2D*>::Serialize(texture).string_value(), a);

  std::vector<Texture2D*> list;
  // Array entries keep their order. The second entry is the same pointer as the earlier load of a,
  // so array loads share the same cache.
  JsonSerializer<std::vector<Texture2D*>>::Deserialize(Json(Json::array{Json(b), Json(a)}), list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->GetImageSize().x, 8);
  EXPECT_EQ(list[1], texture);
  EXPECT_EQ(JsonSerializer<std::vector<Texture2D*>>::Serialize(list).dump(),
            Json(Json::array{Json(b), Json(a)}).dump());
  // A bare string where an array is expected is fatal, not read as a one-entry list.
  EXPECT_VELMOR_FATAL(JsonSerializer<std::vector<Texture2D*>>::Deserialize(Json(a), list),
                      "Textures must be an array of strings (i.e. \"textures\": [ ...... ] )");
}

namespace
{
// Counts FrameChanged events; the sender and args are ignored.
struct FrameCounter
{
  int events = 0;
  void OnFrame(void*, EventArgs*) { ++events; }
};

// Records the starting frame, then the frame after each update, so the result holds updates + 1
// entries.
std::vector<int> play(Animation& animation, int updates, float deltaTime = 0.1f)
{
  std::vector<int> frames{animation.GetCurrentFrame()};
  for (int i = 0; i < updates; ++i)
  {
    animation.Update(deltaTime);
    frames.push_back(animation.GetCurrentFrame());
  }
  return frames;
}
} // namespace

// Frames per row are texture width over frame width (256/64 = 4, 128/64 = 2). The scale is frame
// size over texture size: 0.25 by 1 for the strip, 0.5 by 0.5 for the square. Frame 3 is column 3
// of row 0 at x 0.75 on the strip, and column 1 of row 1 at (0.5, 0.5) on the 2x2 grid.
TEST(Animation, GridArithmetic)
{
  const struct
  {
    Vector2 size;
    unsigned perRow;
    float height;
    Vector2 scale;
    Vector2 frame3;
  } cases[] = {{{256, 64}, 4, 64, {0.25f, 1}, {0.75f, 0}}, {{128, 128}, 2, 64, {0.5f, 0.5f}, {0.5f, 0.5f}}};
  for (const auto& c : cases)
  {
    Texture2D texture("sheet");
    texture.SetSize(c.size);
    // Frame width 64, four frames of 0.1 each; three updates of 0.1 land on frame 3.
    Animation animation(&texture, 64, 4, 0.1f);
    EXPECT_EQ(animation.GetFramesPerRow(), c.perRow);
    EXPECT_FLOAT_EQ(animation.GetFrameHeight(), c.height);
    EXPECT_FLOAT_EQ(animation.GetTextureScale().x, c.scale.x);
    EXPECT_FLOAT_EQ(animation.GetTextureScale().y, c.scale.y);
    play(animation, 3);
    ASSERT_EQ(animation.GetCurrentFrame(), 3);
    EXPECT_FLOAT_EQ(animation.GetTextureOffset().x, c.frame3.x);
    EXPECT_FLOAT_EQ(animation.GetTextureOffset().y, c.frame3.y);
  }
}

// The constructor asserts on any width that is not a finite value of at least 1. That covers zero,
// a tiny positive value, a negative, infinity and NaN, and the message prints the width as given.
// A frame count of 0 is refused too.
TEST(Animation, SheetsCutOnlyIntoFramesOfATexelOrMore)
{
  Texture2D texture("sheet");
  texture.SetSize({256, 64});
  const struct
  {
    float width;
    const char* message;
  } refused[] = {
      {0.0f, "Animation frame width must be at least one texel (0)."},
      {1e-30f, "Animation frame width must be at least one texel (1e-30)."},
      {-64.0f, "Animation frame width must be at least one texel (-64)."},
      {std::numeric_limits<float>::infinity(), "Animation frame width must be at least one texel (inf)."},
      {std::numeric_limits<float>::quiet_NaN(), "Animation frame width must be at least one texel (nan)."},
  };
  for (const auto& c : refused)
    EXPECT_VELMOR_ASSERTION(Animation(&texture, c.width, 4, 0.1f), c.message);
  EXPECT_VELMOR_ASSERTION(Animation(&texture, 64, 0, 0.1f), "Animation frame count must be positive (0).");

  // One texel is the narrowest frame: the whole row, and frame 3 one texel in
  Animation narrowest(&texture, 1, 4, 0.1f);
  EXPECT_EQ(narrowest.GetFramesPerRow(), 256u);
  play(narrowest, 3);
  // Three one-texel frames in on a 256-texel row is 3/256.
  EXPECT_FLOAT_EQ(narrowest.GetTextureOffset().x, 3.0f / 256.0f);
}

TEST(Animation, PlayOrders)
{
  Texture2D texture("sheet");
  texture.SetSize({192, 64});

  // With ping-pong set, play turns at each end without repeating the end frame: 0, 1, 2, 1, 0, 1,
  // 2.
  Animation pingPong(&texture, 64, 3, 0.1f, true, true);
  EXPECT_EQ(play(pingPong, 6), (std::vector<int>{0, 1, 2, 1, 0, 1, 2}));

  // Time past a frame is dropped: one frame per update however long the update
  Animation looping(&texture, 64, 3, 0.1f);
  // Each 0.25 update moves exactly one frame, and the looping animation wraps from 2 back to 0.
  EXPECT_EQ(play(looping, 4, 0.25f), (std::vector<int>{0, 1, 2, 0, 1}));
  // It carries on from frame 1. Two updates of 0.04 total 0.08, short of 0.1, so the frame holds.
  EXPECT_EQ(play(looping, 2, 0.04f), (std::vector<int>{1, 1, 1}));

  // A non-looping animation stops on its last frame. FrameChanged fires only for 0 to 1 and 1 to
  // 2, and after a held update FrameHasChanged is false.
  Animation once(&texture, 64, 3, 0.1f, false);
  FrameCounter counter;
  once.Connect(FrameChanged, &counter, &FrameCounter::OnFrame);
  EXPECT_EQ(play(once, 5), (std::vector<int>{0, 1, 2, 2, 2, 2}));
  EXPECT_EQ(counter.events, 2);
  EXPECT_FALSE(once.FrameHasChanged());

  // A one-frame animation never changes frame, so the shared counter stays at 2.
  Animation single(&texture, 192, 1, 0.1f);
  single.Connect(FrameChanged, &counter, &FrameCounter::OnFrame);
  play(single, 3);
  EXPECT_EQ(counter.events, 2);
}

TEST_F(ContentTest, AnimationFiles)
{
  const std::string image = writeImage("walk.png", 128, 128, SDL_PIXELFORMAT_ABGR8888);
  const std::string path =
      writeText("walk.anim", R"({"texture": ")" + image +
                                 R"(", "frame_width": 64, "frame_count": 4, "frame_duration": 0.1})");
  // LoadCopy gives a separate Animation for each load, with its own frame state but the same
  // cached texture. Advancing one leaves the other at frame 0.
  Animation* first = content.Load<Animation>(path, LoadCopy);
  Animation* second = content.Load<Animation>(path, LoadCopy);
  ASSERT_NE(first, second);
  // Looping defaults to on and ping-pong to off when the file leaves them out.
  EXPECT_TRUE(first->IsLooping());
  EXPECT_FALSE(first->IsPingPong());
  EXPECT_EQ(first->GetTexture(), second->GetTexture());
  first->Update(0.1f);
  EXPECT_EQ(first->GetCurrentFrame(), 1);
  EXPECT_EQ(second->GetCurrentFrame(), 0);

  Animation* viaJson = nullptr;
  // Deserializing a path string also makes a new animation, not the first copy.
  JsonSerializer<Animation*>::Deserialize(Json(path), viaJson);
  EXPECT_NE(viaJson, first);
  EXPECT_EQ(viaJson->GetFrameCount(), 4);

  // The texture property is shared by every broken case below that needs it.
  const std::string texture = R"("texture": ")" + image + R"(")";
  const struct
  {
    std::string text;
    std::string message;
  } broken[] = {
      {R"({"frame_width": 64, "frame_count": 4, "frame_duration": 0.1})",
       "Animation missing texture property.\n"},
      {"{" + texture + R"(, "frame_width": null, "frame_count": 4, "frame_duration": 0.1})",
       "Animation missing frame width property.\n"},
      {"{" + texture + R"(, "frame_width": 64, "frame_duration": 0.1})",
       "Animation missing frame count property.\n"},
      {"{" + texture + R"(, "frame_width": 64, "frame_count": 4})",
       "Animation missing frame duration property.\n"},
      {"[1, 2]", "Expecting Animation root to be object.\n"},
      {"{" + texture + R"(, "frame_width": 0, "frame_count": 4, "frame_duration": 0.1})",
       "Animation frame width must be positive.\n"},
      {"{" + texture + R"(, "frame_width": -64, "frame_count": 4, "frame_duration": 0.1})",
       "Animation frame width must be positive.\n"},
      {"{" + texture + R"(, "frame_width": 64, "frame_count": 0, "frame_duration": 0.1})",
       "Animation frame count must be positive.\n"},
      // Widths that round to 0 or to infinity as the animation's float
      {"{" + texture + R"(, "frame_width": 1e-50, "frame_count": 4, "frame_duration": 0.1})",
       "Animation frame width must be at least one texel.\n"},
      {"{" + texture + R"(, "frame_width": 1e-40, "frame_count": 4, "frame_duration": 0.1})",
       "Animation frame width must be at least one texel.\n"},
      {"{" + texture + R"(, "frame_width": 0.5, "frame_count": 4, "frame_duration": 0.1})",
       "Animation frame width must be at least one texel.\n"},
      {"{" + texture + R"(, "frame_width": 1e39, "frame_count": 4, "frame_duration": 0.1})",
       "Animation frame width is too large.\n"},
  };
  // Every case rewrites the same broken.anim, and each expected message ends with that path.
  for (const auto& c : broken)
  {
    const std::string file = writeText("broken.anim", c.text);
    EXPECT_VELMOR_FATAL(Animation::FromFile(file), c.message + file);
  }
  const std::string garbled = writeText("garbled.anim", "{ nope");
  // An unparseable file's message starts with a fixed prefix holding the path, followed by parser
  // detail. So only the prefix is checked, by rfind at position 0. Reaching ADD_FAILURE means
  // nothing was thrown.
  try
  {
    Animation::FromFile(garbled);
    ADD_FAILURE() << "a garbled file loaded";
  }
  catch (const Testing::FailureException& failure)
  {
    EXPECT_EQ(failure.info.message.rfind("Error parsing Animation JSON (" + garbled + ")\n", 0), 0u)
        << failure.info.message;
  }
}
